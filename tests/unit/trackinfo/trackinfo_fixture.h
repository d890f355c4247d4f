// Every tag reader test starts from a fresh platform and its own temp directory of
// fixture files, and ends with every file handle and global block released.
#pragma once

#include "files_double.h"
#include "platform_calls.h"

#include <gtest/gtest.h>
#include <readtrackinfo.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

const size_t kTag = 128;
// What the host left in its record before the call.
const BYTE kUntouched = 0xEE;
// The most one call may read, whatever a file's sizes claim.
const uint64_t kReadLimit = 1024 * 1024;

// A trailer: "TAG", each text zero-padded to its field, and the genre code.
inline Bytes makeTag(const std::string &title = "Title", const std::string &artist = "Artist",
                     const std::string &album = "Album", const std::string &year = "1999",
                     const std::string &comment = "Comment", BYTE genre = 17)
{
    Bytes tag(kTag, 0);
    memcpy(tag.data(), "TAG", 3);
    memcpy(tag.data() + 3, title.data(), title.size());
    memcpy(tag.data() + 33, artist.data(), artist.size());
    memcpy(tag.data() + 63, album.data(), album.size());
    memcpy(tag.data() + 93, year.data(), year.size());
    memcpy(tag.data() + 97, comment.data(), comment.size());
    tag[127] = genre;
    return tag;
}

inline TrackInfo patternedRecord()
{
    TrackInfo record;
    memset(&record, kUntouched, sizeof record);
    return record;
}

inline Bytes recordBytes(const TrackInfo &record)
{
    const BYTE *first = reinterpret_cast<const BYTE *>(&record);
    return Bytes(first, first + sizeof record);
}

inline bool untouched(const TrackInfo &record)
{
    return recordBytes(record) == Bytes(sizeof record, kUntouched);
}

class TrackInfoTest : public ::testing::Test {
public:
    std::string directory;

    void SetUp() override
    {
        doubles::resetPlatform();
        std::string pattern = ::testing::TempDir() + "trackinfo-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr) << "expected a temp directory, got errno " << errno;
        directory = pattern;
    }

    void TearDown() override
    {
        EXPECT_EQ(doubles::liveFileHandles(), 0) << "every file is closed";
        EXPECT_EQ(doubles::liveGlobalBlocks(), 0) << "the scratch block is freed";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a closed handle or freed block";
        EXPECT_EQ(doubles::readsPastTheEnd(), 0) << "no read asks for bytes past the file's end";
        EXPECT_LE(doubles::bytesDelivered(), kReadLimit) << "no call reads more than its budget";
        doubles::resetPlatform();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string pathOf(const std::string &name) const { return directory + "/" + name; }

    std::string writeFile(const std::string &name, const Bytes &bytes) const
    {
        std::string path = pathOf(name);
        int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(file, 0) << path;
        EXPECT_EQ(write(file, bytes.data(), bytes.size()), (ssize_t)bytes.size()) << path;
        close(file);
        return path;
    }

    // A file of the given size that begins with head and ends in the trailer; the rest is a
    // hole that takes no disk. Empty when the file system cannot make a file that large.
    std::string writeSparseFile(const std::string &name, uint64_t size, const Bytes &trailer,
                                const Bytes &head = Bytes()) const
    {
        std::string path = pathOf(name);
        int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(file, 0) << path;
        off_t tailAt = (off_t)(size - trailer.size());
        bool made = ftruncate(file, (off_t)size) == 0 &&
                    pwrite(file, trailer.data(), trailer.size(), tailAt) == (ssize_t)trailer.size() &&
                    pwrite(file, head.data(), head.size(), 0) == (ssize_t)head.size();
        close(file);
        return made ? path : std::string();
    }
};
