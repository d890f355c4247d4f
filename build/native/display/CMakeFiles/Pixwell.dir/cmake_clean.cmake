file(REMOVE_RECURSE
  "CMakeFiles/Pixwell.dir/device.cpp.o"
  "CMakeFiles/Pixwell.dir/device.cpp.o.d"
  "CMakeFiles/Pixwell.dir/palette.cpp.o"
  "CMakeFiles/Pixwell.dir/palette.cpp.o.d"
  "CMakeFiles/Pixwell.dir/transfer.cpp.o"
  "CMakeFiles/Pixwell.dir/transfer.cpp.o.d"
  "libPixwell.a"
  "libPixwell.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Pixwell.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
