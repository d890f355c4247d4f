// A PNG file read back by the rules of the format, for the screenshot tests: every chunk's CRC
// checked, IDAT's data inflated by zlib, each row's filter byte taken off.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdint.h>

#include <string>
#include <vector>

struct PngRead {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<int> filters;       // each row's
    // Each pixel's index, or its 0xRRGGBB.
    std::vector<uint32_t> pixels;
    std::vector<std::string> chunks;  // their types, in order
};

inline uint32_t bigEndian(const uint8_t *bytes)
{
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
}

// Fails the test and answers what was read so far when the file breaks a rule.
inline PngRead readPng(const std::vector<uint8_t> &file)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngRead png;
    if (file.size() < 8 || memcmp(file.data(), kSignature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return png;
    }
    std::vector<uint8_t> deflated;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = bigEndian(&file[at]);
        if (at + 12 + length > file.size())
            break;
        const uint8_t *type = &file[at + 4];
        const uint8_t *data = type + 4;
        EXPECT_EQ(crc32(0, type, 4 + length), bigEndian(data + length)) << "CRC of chunk " << png.chunks.size();
        const std::string name(type, type + 4);
        png.chunks.push_back(name);
        if (name == "IHDR") {
            png.width = bigEndian(data);
            png.height = bigEndian(data + 4);
            png.bitDepth = data[8];
            png.colourType = data[9];
        } else if (name == "PLTE") {
            for (uint32_t i = 0; i + 2 < length; i += 3)
                png.palette.push_back((uint32_t)data[i] << 16 | (uint32_t)data[i + 1] << 8 | data[i + 2]);
        } else if (name == "IDAT") {
            deflated.insert(deflated.end(), data, data + length);
        }
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size()) << "the chunks fill the file";
    const uint32_t channels = png.colourType == 2 ? 3 : 1;
    const size_t rowBytes = 1 + (size_t)png.width * channels;
    std::vector<uint8_t> raw(rowBytes * png.height + 1);
    uLongf rawSize = (uLongf)raw.size();
    if (uncompress(raw.data(), &rawSize, deflated.data(), (uLong)deflated.size()) != Z_OK ||
        rawSize != rowBytes * png.height) {
        ADD_FAILURE() << "IDAT does not inflate to the rows";
        return png;
    }
    for (uint32_t y = 0; y < png.height; ++y) {
        const uint8_t *row = &raw[y * rowBytes];
        png.filters.push_back(row[0]);
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t *sample = row + 1 + x * channels;
            png.pixels.push_back(channels == 3 ? (uint32_t)sample[0] << 16 | (uint32_t)sample[1] << 8 | sample[2]
                                               : sample[0]);
        }
    }
    return png;
}
