file(REMOVE_RECURSE
  "CMakeFiles/display_tests.dir/display/device_test.cpp.o"
  "CMakeFiles/display_tests.dir/display/device_test.cpp.o.d"
  "display_tests"
  "display_tests.pdb"
  "display_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/display_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
