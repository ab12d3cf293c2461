#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vi::test {

// Asks the X server for `selection` (e.g. "CLIPBOARD") converted to `target` (a MIME type or
// "UTF8_STRING") as another X client would: a file manager pasting reads the clipboard from the
// owner's answer to this request, not from the owner's own memory. The GUI thread's events run
// while it waits, so an owner in this process can answer. Nothing when no owner converts it
// within `limit`.
std::optional<std::string> selectionAsAnotherClient(const std::string& selection, const std::string& target,
                                                    std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace vi::test
