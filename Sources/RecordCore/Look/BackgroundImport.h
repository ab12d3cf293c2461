#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vi::BackgroundImport {

// The name a copied background image gets: "background-", six upper-case hexadecimal digits
// from `random` (a UUID's text), ".", and the source's extension as it is (none leaves the name
// ending in "."), for example "background-3F2A9C.png".
std::string copyName(const std::filesystem::path& source, const std::string& random);

struct Result {
    std::optional<std::filesystem::path> copy; // the new file in the folder, when it worked
    std::string reason;                        // why not, for the user, otherwise
};

// Checks that `source` is an image Qt can read (its format and size, without decoding it),
// then copies it into `folder` under a fresh name; a name already taken gets another, so
// nothing is overwritten, and a copy that fails midway leaves no file behind. Blocks for as
// long as the copy takes: not on the GUI thread.
Result importImage(const std::filesystem::path& source, const std::filesystem::path& folder);

} // namespace vi::BackgroundImport
