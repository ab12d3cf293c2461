#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whether a recording's camera file can be shown in its bubble: a damaged one would otherwise take
// the whole preview down with it, or leave the bubble out of an export without a word.
namespace vi::CameraCheck {

// Why `camera` cannot be shown, as a sentence for the user ("The video is cut short or
// damaged."); none when it opens, has a picture and its first picture decodes. `detail` gets the
// technical reason, for the log. Opens and decodes: off the GUI thread.
std::optional<std::string> problem(const std::filesystem::path& camera, std::string& detail);

} // namespace vi::CameraCheck
