// Test names for the rows of a table-driven test: the letters and digits of the row's name.
#pragma once

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>

template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name;
    for (const char *c = info.param.name; *c; ++c)
        if (isalnum((unsigned char)*c))
            name += *c;
    return name;
}
