# Installs a DLL the ways hosts find it: bin/ the DLL; lib/ both import libraries and the
# export list; include/ the header; lib/cmake/<Name>/ a CMake package with the imported
# target <Name>::<Name>; lib/pkgconfig/<name>.pc. Every path inside is relative to where
# the files land, so an unpacked release works in any folder. The folders are
# GNUInstallDirs', which the x64 preset moves under x64/.

include(CMakePackageConfigHelpers)

function(install_library_package name def header description)
    set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/${name}")
    msvc_import_library(${name} msvc_lib)

    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    install(TARGETS ${name} EXPORT ${name}Targets
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
    install(FILES "${msvc_lib}" "${def}" DESTINATION "${CMAKE_INSTALL_LIBDIR}")

    install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION "${package_dir}")
    get_filename_component(header_name "${header}" NAME)
    get_filename_component(msvc_lib_name "${msvc_lib}" NAME)
    set(msvc_import_library "${CMAKE_INSTALL_LIBDIR}/${msvc_lib_name}")
    configure_package_config_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/templates/PackageConfig.cmake.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake" INSTALL_DESTINATION "${package_dir}"
        PATH_VARS msvc_import_library)
    # Not architecture-independent: a 64-bit host's find_package passes over the x86 package.
    write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake"
        COMPATIBILITY SameMajorVersion)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake"
                  "${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake"
            DESTINATION "${package_dir}")

    set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    file(RELATIVE_PATH pc_to_prefix "/${pc_dir}" "/")
    string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
    string(TOLOWER "${name}" pc_name)
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/templates/library.pc.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc" @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${pc_name}.pc" DESTINATION "${pc_dir}")
endfunction()
