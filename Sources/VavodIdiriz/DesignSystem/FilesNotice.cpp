#include "VavodIdiriz/DesignSystem/FilesNotice.h"

#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/FileManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vi::ui {

QMessageBox* filesNotShownNotice(const std::filesystem::path& folder, QWidget* parent) {
    const QString path = QString::fromStdString(folder.string());
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Vavod Idiriz"), filesNotShownText,
                                QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("filesNotShown"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(path);
    QPushButton* copy = box->addButton(copyPathText, QMessageBox::ActionRole);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->setDefaultButton(ok);
    // Escape, the window's close button and a quit close it: a message box without a button
    // for that refuses to close, which also held up the application's quit while it was open.
    box->setEscapeButton(ok);
    QObject::connect(copy, &QPushButton::clicked, box, [path] { QGuiApplication::clipboard()->setText(path); });
    return box;
}

void showInFiles(QWidget* parent, const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    const std::filesystem::path folder = files.front().parent_path();
    platform::FileManager::showItems(files, [folder, parent = QPointer<QWidget>(parent)](const std::string& reason) {
        platform::Diag::log("files: could not show " + folder.string() + ": " + reason);
        // The view that asked may be gone by now (the editor closed); the message still comes.
        filesNotShownNotice(folder, parent.data())->open();
    });
}

} // namespace vi::ui
