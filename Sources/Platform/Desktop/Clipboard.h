#pragma once

#include <filesystem>
#include <vector>

namespace vi::platform::Clipboard {

// Puts `files` on the clipboard as files a file manager pastes (a URI list and the copied-files
// form), and as their paths in plain text, one a line. Call on the GUI thread.
void setFiles(const std::vector<std::filesystem::path>& files);

} // namespace vi::platform::Clipboard
