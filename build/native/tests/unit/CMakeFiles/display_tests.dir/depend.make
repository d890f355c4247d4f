# Empty dependencies file for display_tests.
# This may be replaced when dependencies are built.
