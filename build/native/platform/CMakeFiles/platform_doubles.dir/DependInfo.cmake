
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/platform/standin/doubles/ddraw_double.cpp" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/ddraw_double.cpp.o" "gcc" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/ddraw_double.cpp.o.d"
  "/work/main/platform/standin/doubles/platform_calls.cpp" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/platform_calls.cpp.o" "gcc" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/platform_calls.cpp.o.d"
  "/work/main/platform/standin/doubles/user_double.cpp" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/user_double.cpp.o" "gcc" "platform/CMakeFiles/platform_doubles.dir/standin/doubles/user_double.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
