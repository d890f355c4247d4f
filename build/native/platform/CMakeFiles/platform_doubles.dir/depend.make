# Empty dependencies file for platform_doubles.
# This may be replaced when dependencies are built.
