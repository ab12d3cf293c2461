/*
 * Maps the errno of a failed write step to a short plain-language reason; any unlisted code gives
 * the generic one.
 */
#include "Platform/Desktop/WriteFailure.h"

#include <cerrno>

namespace vi::platform {

std::string plainWriteFailure(int code) {
    switch (code) {
    case ENOSPC:
    // A used-up quota (EDQUOT) is reported the same way as a full disk.
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file is too large for the disk";
    case EACCES:
    case EPERM: return "the folder can't be written to";
    case EROFS: return "the disk is read-only";
    case ENOENT:
    case ENOTDIR: return "its folder is gone";
    case EISDIR: return "a folder is in the way";
    case EIO: return "the disk reported an error";
    case ETIMEDOUT: return "its folder isn't answering";
    default: return "the file couldn't be written";
    }
}

} // namespace vi::platform
