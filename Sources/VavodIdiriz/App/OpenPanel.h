#pragma once

#include <filesystem>
#include <optional>

class QWidget;

namespace vi::app {

// Asks for one video file with Qt's own file dialog (so tests can drive it), starting in the
// user's videos folder; none when the dialog is cancelled.
std::optional<std::filesystem::path> chooseVideoFile(QWidget* parent);

// The dialog's filter.
inline constexpr const char* videoFilter = "Videos (*.mp4 *.m4v *.mov)";

} // namespace vi::app
