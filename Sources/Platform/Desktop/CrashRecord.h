#pragma once

#include <filesystem>
#include <string>

namespace vi::platform {

// Makes a process that dies of an uncaught C++ exception or of SIGSEGV, SIGBUS, SIGILL, SIGFPE
// or SIGABRT leave a record at the end of `file`, written on the failing thread:
//   "EXCEPTION <type or signal>: <what() or the signal's meaning>\n" + one stack frame a line,
// ending with a line feed. The record is only appended to a file that exists (it is never
// created), and the process then ends as it would have without the record. The signal path
// uses only async-signal-safe calls. Installing again points the record at another file.
void installCrashRecord(const std::filesystem::path& file);

// The record's first line for an exception: "EXCEPTION <type>: <reason>\n".
std::string exceptionHeading(const std::string& type, const std::string& reason);

} // namespace vi::platform
