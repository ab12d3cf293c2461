#pragma once

#include <QString>

#include <filesystem>
#include <vector>

class QMessageBox;
class QWidget;

namespace vi::ui {

// What "Show in Files" does: shows `files` selected in the desktop's file manager. When this
// desktop has nothing that can show them, the reason goes to the diagnostic log and a message
// over `parent` says so with the folder's path and a "Copy path" button, so the user still
// learns where the files are. Call on the GUI thread.
void showInFiles(QWidget* parent, const std::vector<std::filesystem::path>& files);

// That message for `folder` (not yet shown; it deletes itself once closed).
QMessageBox* filesNotShownNotice(const std::filesystem::path& folder, QWidget* parent);

inline const QString filesNotShownText = QStringLiteral("There's no file manager here to show the files in. They are in this folder:");
inline const QString copyPathText = QStringLiteral("Copy path");

} // namespace vi::ui
