
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/display/device.cpp" "display/CMakeFiles/Pixwell.dir/device.cpp.o" "gcc" "display/CMakeFiles/Pixwell.dir/device.cpp.o.d"
  "/work/main/display/palette.cpp" "display/CMakeFiles/Pixwell.dir/palette.cpp.o" "gcc" "display/CMakeFiles/Pixwell.dir/palette.cpp.o.d"
  "/work/main/display/transfer.cpp" "display/CMakeFiles/Pixwell.dir/transfer.cpp.o" "gcc" "display/CMakeFiles/Pixwell.dir/transfer.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
