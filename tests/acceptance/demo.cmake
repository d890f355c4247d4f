# The demo's last frame on the screen must be the frame it drew.
add_test(NAME demo_frame COMMAND ${rig} run ${rig_dir} $<TARGET_FILE:demo> --frames 30 --check)
set_tests_properties(demo_frame PROPERTIES FIXTURES_REQUIRED wine_rig RUN_SERIAL TRUE
    ENVIRONMENT "WINEPATH=Z:${CMAKE_INSTALL_PREFIX}/bin")
