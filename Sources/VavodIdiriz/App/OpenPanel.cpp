/*
 * Runs a modal Qt file dialog for a single existing video file, filtered by videoFilter and
 * opening in the user's movies folder. It returns the chosen path, or nothing.
 */
#include "VavodIdiriz/App/OpenPanel.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace vi::app {

std::optional<std::filesystem::path> chooseVideoFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Open Video"),
                       QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                       QString::fromLatin1(videoFilter));
    dialog.setObjectName(QStringLiteral("openPanel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling or closing the dialog, or an accept with no file selected, yields nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

} // namespace vi::app
