file(REMOVE_RECURSE
  "CMakeFiles/platform_doubles.dir/standin/doubles/ddraw_double.cpp.o"
  "CMakeFiles/platform_doubles.dir/standin/doubles/ddraw_double.cpp.o.d"
  "CMakeFiles/platform_doubles.dir/standin/doubles/platform_calls.cpp.o"
  "CMakeFiles/platform_doubles.dir/standin/doubles/platform_calls.cpp.o.d"
  "CMakeFiles/platform_doubles.dir/standin/doubles/user_double.cpp.o"
  "CMakeFiles/platform_doubles.dir/standin/doubles/user_double.cpp.o.d"
  "libplatform_doubles.a"
  "libplatform_doubles.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_doubles.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
