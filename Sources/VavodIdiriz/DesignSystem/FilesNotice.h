#pragma once

#include "Platform/Desktop/FileManager.h"

#include <QString>

#include <filesystem>
#include <vector>

class QMessageBox;
class QWidget;

namespace vi::ui {

// What "Show in Files" does: shows `files` selected in the desktop's file manager. When they
// cannot be shown, the reason goes to the diagnostic log and a message over `parent` says what
// failed: their folder is gone; or nothing here can show files, or the desktop's opener failed,
// with the folder's path and a "Copy path" button, so the user still learns where the files are.
// Call on the GUI thread.
void showInFiles(QWidget* parent, const std::vector<std::filesystem::path>& files);

// That message for `folder` (not yet shown; it deletes itself once closed).
QMessageBox* filesNotShownNotice(const std::filesystem::path& folder, const platform::FileManager::NotShownReason& reason,
                                 QWidget* parent);
// Its text for `reason`.
QString filesNotShownText(const platform::FileManager::NotShownReason& reason);

inline const QString folderGoneText = QStringLiteral("This folder isn't there any more: it was moved, renamed or deleted.");
inline const QString nothingShowsFilesText =
    QStringLiteral("There's no file manager here to show the files in. They are in this folder:");
// Followed by what failed ("xdg-open ended with status 4 (…)").
inline const QString folderNotOpenedText = QStringLiteral("The folder could not be opened: ");
inline const QString filesAreInText = QStringLiteral(". The files are in this folder:");
inline const QString copyPathText = QStringLiteral("Copy path");

} // namespace vi::ui
