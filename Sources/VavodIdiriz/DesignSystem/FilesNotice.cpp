#include "VavodIdiriz/DesignSystem/FilesNotice.h"

#include "Platform/Desktop/Diag.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vi::ui {

using platform::FileManager::NotShownReason;

QString filesNotShownText(const NotShownReason& reason) {
    switch (reason.kind) {
    case NotShownReason::Kind::folderGone: return folderGoneText;
    case NotShownReason::Kind::nothingShows: return nothingShowsFilesText;
    case NotShownReason::Kind::openerFailed:
        return folderNotOpenedText + QString::fromStdString(reason.failed) + filesAreInText;
    }
    return nothingShowsFilesText;
}

QMessageBox* filesNotShownNotice(const std::filesystem::path& folder, const NotShownReason& reason, QWidget* parent) {
    const QString path = QString::fromStdString(folder.string());
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Vavod Idiriz"), filesNotShownText(reason),
                                QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("filesNotShown"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(path);
    // A path that leads nowhere is no help to copy.
    if (reason.kind != NotShownReason::Kind::folderGone) {
        QPushButton* copy = box->addButton(copyPathText, QMessageBox::ActionRole);
        QObject::connect(copy, &QPushButton::clicked, box, [path] { QGuiApplication::clipboard()->setText(path); });
    }
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->setDefaultButton(ok);
    // Escape, the window's close button and a quit close it: a message box without a button
    // for that refuses to close, which also held up the application's quit while it was open.
    box->setEscapeButton(ok);
    return box;
}

void showInFiles(QWidget* parent, const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    const std::filesystem::path folder = files.front().parent_path();
    platform::FileManager::showItems(files, [folder, parent = QPointer<QWidget>(parent)](const NotShownReason& reason) {
        platform::Diag::log("files: could not show " + folder.string() + ": " + reason.log);
        // The view that asked may be gone by now (the editor closed); the message still comes.
        filesNotShownNotice(folder, reason, parent.data())->open();
    });
}

} // namespace vi::ui
