#pragma once

#include "Support/ScopedEnvironment.h"
#include "Support/TestOutput.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vi::test {

// A TMPDIR of one scope's own, so whatever the code under test leaves in the temporary folder
// can be seen, and none of it lands in the machine's. When the scope ends the previous TMPDIR
// comes back and the folder goes.
class PrivateTmpdir {
public:
    PrivateTmpdir();
    PrivateTmpdir(const PrivateTmpdir&) = delete;
    PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }
    // Everything in it now, as paths relative to it, sorted: empty when nothing was left.
    std::vector<std::string> leftovers() const;

private:
    TempDir folder_; // made before TMPDIR changes, so in the machine's temporary folder
    ScopedEnvironment environment_;
};

} // namespace vi::test
