#pragma once

#include "VavodIdiriz/Tools/ToolRequest.h"

#include <QSize>
#include <QString>

#include <filesystem>

class QWidget;

namespace vi::app::Snapshot {

// "--snapshot <folder> <video>": pictures the home screen as it is right after the start, then
// opens the recording with the real editor model (its project kept in <folder>), waits for the
// background work as a person would, makes the scripted cuts, moves the playhead, selects a
// piece, and writes the interface's pictures into <folder> as it goes; at the end the cuts are
// taken back out, so the saved project is the one the run began with. Returns 0; a recording
// that does not load ends the run with status 1 and one line on standard error, before anything
// is written (not even the folder). A picture that cannot be written gets one line too.
int run(const ToolRequest& request);

// Writes <folder>/<name>.png: `view` at `size` points over the ink fill, dark, at scale 1.
// False, with one line on standard error, when the picture cannot be made or written.
bool save(const std::filesystem::path& folder, const QString& name, QWidget& view, QSize size);

} // namespace vi::app::Snapshot
