# add_platform_library(NAME DEF file HEADER file SOURCES ... SYSTEM_LIBS ...)
#
# On Windows: a DLL with undecorated __stdcall exports from the .def file, our own
# entry point and no C/C++ runtime of the compiler's, so it imports system DLLs only.
# Elsewhere: a static library over the platform stand-in, for the unit tests.

set(PROJECT_WARNINGS -Wall -Wextra -Werror)

function(add_platform_library name)
    cmake_parse_arguments(LIB "" "DEF;HEADER" "SOURCES;SYSTEM_LIBS" ${ARGN})

    if(WIN32)
        set(def "${LIB_DEF}")
        if(CMAKE_SIZEOF_VOID_P EQUAL 8)
            # 64-bit Windows has no stdcall decoration to strip.
            file(READ "${LIB_DEF}" exports)
            string(REGEX REPLACE "@[0-9]+" "" exports "${exports}")
            set(def "${CMAKE_CURRENT_BINARY_DIR}/${name}.def")
            file(WRITE "${def}" "${exports}")
            set(entry DllMain)
        else()
            set(entry _DllMain@12)
        endif()
        add_library(${name} SHARED ${LIB_SOURCES} ${PROJECT_SOURCE_DIR}/platform/dll_entry.cpp "${def}")
        set_target_properties(${name} PROPERTIES PREFIX "")
        target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS}
            -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-stack-protector)
        target_link_options(${name} PRIVATE -nostdlib -Wl,--kill-at -Wl,--entry=${entry} -s)
        target_link_libraries(${name} PRIVATE ${LIB_SYSTEM_LIBS} kernel32 msvcrt gcc)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/include)
        # The linker's own import library would name the undecorated exports; hosts
        # compiled against the header ask for Name@N, which dlltool maps to the exports.
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_DLLTOOL} --def "${def}" --dllname ${name}.dll --kill-at
                    --output-lib $<TARGET_LINKER_FILE:${name}>
            VERBATIM)
        install(TARGETS ${name} RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
        install(FILES "${LIB_HEADER}" DESTINATION include)
    else()
        add_library(${name} STATIC ${LIB_SOURCES})
        target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
        target_link_libraries(${name} PUBLIC platform_standin)
    endif()
endfunction()
