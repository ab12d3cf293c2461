#pragma once

#include <string>

namespace vi::platform {

// Why a file could not be written, in plain words for the person whose work it is, from the
// system's error number (errno) of the failed step: "the disk is full", "the folder can't be
// written to" and a few more; an error without plainer words gives "the file couldn't be written".
std::string plainWriteFailure(int code);

} // namespace vi::platform
