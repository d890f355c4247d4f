# add_platform_library(NAME DEF file HEADER file DESCRIPTION text SOURCES ... [STATIC_LIBS ...] SYSTEM_LIBS ...)
#
# On Windows: a DLL with undecorated __stdcall exports from the .def file, our own
# entry point and no C/C++ runtime of the compiler's, so it imports system DLLs only;
# STATIC_LIBS are archives linked into it ahead of the system libraries they call;
# it carries a version resource naming DESCRIPTION, and installs with both kinds of
# import library, a CMake package and a pkg-config file.
# Elsewhere: a static library over the platform stand-in, for the unit tests, passing
# STATIC_LIBS on to what links it.

set(PROJECT_WARNINGS -Wall -Wextra -Werror)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/VersionResource.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/ImportLibraries.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/LibraryPackage.cmake)
endif()

function(add_platform_library name)
    cmake_parse_arguments(LIB "" "DEF;HEADER;DESCRIPTION" "SOURCES;STATIC_LIBS;SYSTEM_LIBS" ${ARGN})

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
        target_link_libraries(${name} PRIVATE ${LIB_STATIC_LIBS} ${LIB_SYSTEM_LIBS} kernel32 msvcrt gcc)
        add_version_resource(${name} "${LIB_DESCRIPTION}")
        add_import_libraries(${name} "${def}")
        install_library_package(${name} "${def}" "${LIB_HEADER}" "${LIB_DESCRIPTION}")
    else()
        add_library(${name} STATIC ${LIB_SOURCES})
        target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
        target_link_libraries(${name} PUBLIC platform_standin ${LIB_STATIC_LIBS})
    endif()
endfunction()
