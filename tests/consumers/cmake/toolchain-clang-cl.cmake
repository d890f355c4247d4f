# LLVM's stand-ins for Visual C++'s compiler and linker, clang-cl and lld-link, building for
# Windows in Visual C++'s ABI. Give CMAKE_C_COMPILER_TARGET: i686-pc-windows-msvc or
# x86_64-pc-windows-msvc. There is no Windows SDK or Visual C++ runtime here: test programs
# are not linked, and no system library is linked unless a project names it.
set(CMAKE_SYSTEM_NAME Windows)
if(CMAKE_C_COMPILER_TARGET MATCHES "^x86_64")
    set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
    set(CMAKE_SYSTEM_PROCESSOR X86)
endif()
find_program(CMAKE_C_COMPILER NAMES clang-cl clang-cl-14 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link REQUIRED)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No Windows SDK: the project names its system libraries")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/MANIFEST:NO")
