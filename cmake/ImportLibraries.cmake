# Both kinds of import library for a DLL, made from its .def file:
# - MinGW's lib<Name>.dll.a, by binutils' dlltool. The linker's own would name the undecorated
#   exports; hosts compiled against the header ask for Name@N, which dlltool maps to them.
#   It names its members and symbols after the library's path as given: a bare file name,
#   so that no path of the build machine goes into the release.
# - Visual C++'s <Name>.lib in the short import format link.exe and lld-link read, by
#   llvm-dlltool. On x86 it answers the _Name@N a compiler emits for a __stdcall call with
#   the undecorated export; x64 has one calling convention and no decoration.

find_program(LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(LLVM_DLLTOOL_MACHINE i386:x86-64)
else()
    set(LLVM_DLLTOOL_MACHINE i386)
endif()

# The path of the Visual C++ import library of a DLL target.
function(msvc_import_library name out_var)
    set(${out_var} "${CMAKE_CURRENT_BINARY_DIR}/${name}.lib" PARENT_SCOPE)
endfunction()

function(add_import_libraries name def)
    msvc_import_library(${name} msvc_lib)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} --def "${def}" --dllname ${name}.dll --kill-at
                --output-lib $<TARGET_LINKER_FILE_NAME:${name}>
        COMMAND ${LLVM_DLLTOOL} -m ${LLVM_DLLTOOL_MACHINE} -k -d "${def}" -l "${msvc_lib}"
        WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:${name}>
        VERBATIM)
endfunction()
