# The project's one version, and the copyright line of LICENSE, as a Windows version
# resource in each DLL. The resource adds no import: the DLLs still need system DLLs only.

file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" PIXWELL_COPYRIGHT LIMIT_COUNT 1)
set(PIXWELL_LEGAL_COPYRIGHT "${PIXWELL_COPYRIGHT}, under the zlib License")

function(add_version_resource name description)
    set(resource "${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/templates/version.rc.in" "${resource}" @ONLY)
    target_sources(${name} PRIVATE "${resource}")
endfunction()
