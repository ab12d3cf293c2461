#pragma once

#include "Platform/Media/WriterSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vi::test {

// Another copy of the application exporting to `target`: it holds the lock on the target's
// temporary file, with `frames` written in it, until it is done or goes.
class AnotherExport {
public:
    explicit AnotherExport(const std::filesystem::path& target, std::string_view frames = {})
        : file_(media::temporaryPathFor(target)),
          held_(::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
        holding_ = held_ >= 0 && ::flock(held_, LOCK_EX) == 0 &&
                   ::write(held_, frames.data(), frames.size()) == static_cast<ssize_t>(frames.size());
    }
    ~AnotherExport() { done(); }
    AnotherExport(const AnotherExport&) = delete;
    AnotherExport& operator=(const AnotherExport&) = delete;

    // Whether it took the lock and wrote its frames.
    bool holding() const { return holding_; }
    const std::filesystem::path& file() const { return file_; }
    // It is done with the file: the lock goes with it.
    void done() {
        if (held_ >= 0) ::close(held_);
        held_ = -1;
    }

private:
    std::filesystem::path file_;
    int held_;
    bool holding_ = false;
};

} // namespace vi::test
