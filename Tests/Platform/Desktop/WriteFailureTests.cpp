#include "Platform/Desktop/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vi::platform {
namespace {

// The words a person reads for every error a write can end with. A test that fills a disk can
// only stand in for it with a file-size limit (EFBIG), so the full disk's own words are checked
// here, with every other error that has words of its own and two that have none.
TEST(WriteFailure, EveryErrorNamedHasItsPlainWords) {
    struct Case {
        int code;
        const char* words;
    };
    const Case cases[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk is full"},
        {EFBIG, "the file is too large for the disk"},
        {EACCES, "the folder can't be written to"},
        {EPERM, "the folder can't be written to"},
        {EROFS, "the disk is read-only"},
        {ENOENT, "its folder is gone"},
        {ENOTDIR, "its folder is gone"},
        {EISDIR, "a folder is in the way"},
        {EIO, "the disk reported an error"},
        {EINVAL, "the file couldn't be written"},
        {0, "the file couldn't be written"},
    };
    for (const Case& c : cases) EXPECT_EQ(plainWriteFailure(c.code), c.words) << "errno " << c.code;
}

} // namespace
} // namespace vi::platform
