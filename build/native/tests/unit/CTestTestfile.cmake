# CMake generated Testfile for 
# Source directory: /work/main/tests/unit
# Build directory: /work/main/build/native/tests/unit
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/native/tests/unit/display_tests[1]_include.cmake")
