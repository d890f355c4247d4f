# Empty dependencies file for Pixwell.
# This may be replaced when dependencies are built.
