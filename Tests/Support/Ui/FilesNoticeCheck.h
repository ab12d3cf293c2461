#pragma once

#include "VavodIdiriz/DesignSystem/FilesNotice.h"

#include <QString>

#include <filesystem>

class QMessageBox;

namespace vi::test {

// What a "Show in Files" that could not show the files must have done: logged why, and opened
// the message that says `text` and names `folder`. While the folder is there (`copyable`), its
// "Copy path" puts the folder's path on the clipboard and closes it; otherwise OK alone closes
// it. Waits for the message (the desktop answers in the event loop). Give XDG_STATE_HOME a
// folder of the test's own before anything logs.
void expectFilesNotShownIn(const std::filesystem::path& folder, const QString& text = ui::nothingShowsFilesText,
                           bool copyable = true);

// The message of a "Show in Files" that could not show, once it is open; null when none came.
QMessageBox* shownFilesNotice();

} // namespace vi::test
