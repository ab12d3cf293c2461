/*
 * Checks from a test the message shown when files could not be shown. It finds the box among
 * visible top-level widgets by its object name, waiting for it, and compares its text and folder.
 * It then presses "Copy path" or the single button, waits for the box to close, and searches the
 * diagnostic log for the matching line.
 */
#include "Support/Ui/FilesNoticeCheck.h"

#include "Platform/Desktop/Diag.h"
#include "Support/GuiEvents.h"
#include "VavodIdiriz/DesignSystem/FilesNotice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vi::test {

namespace {

QMessageBox* openNotice() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        // A hidden box with that name does not count.
        if (box != nullptr && box->objectName() == QStringLiteral("filesNotShown") && box->isVisible()) return box;
    }
    return nullptr;
}

} // namespace

QMessageBox* shownFilesNotice() {
    using namespace std::chrono_literals;
    // The result is ignored; the lookup is repeated, so the caller gets null after 20 s without a
    // box.
    spinUntil([] { return openNotice() != nullptr; }, 20s);
    return openNotice();
}

void expectFilesNotShownIn(const std::filesystem::path& folder, const QString& text, bool copyable) {
    using namespace std::chrono_literals;
    // QPointer turns null if the box is deleted once its button closes it, which the later wait
    // relies on.
    QPointer<QMessageBox> box = shownFilesNotice();
    ASSERT_FALSE(box.isNull()) << "no message came";
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->informativeText().toStdString(), folder.string());
    QStringList buttons;
    QAbstractButton* copy = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        buttons << button->text();
        if (button->text() == ui::copyPathText) copy = button;
    }
    EXPECT_EQ(buttons.size(), copyable ? 2 : 1) << buttons.join(u',').toStdString();
    if (copyable) {
        ASSERT_NE(copy, nullptr) << buttons.join(u',').toStdString();
        // The clipboard is seeded first, so a match proves the button wrote the path.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        copy->click();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), folder.string());
    } else {
        ASSERT_EQ(copy, nullptr) << buttons.join(u',').toStdString();
        box->buttons().front()->click();
    }
    EXPECT_TRUE(spinUntil([&] { return box.isNull() || !box->isVisible(); }, 5s))
        << "the message stays open after its button";

    // The log is flushed before reading, so the line logged during the failure is in the file.
    platform::Diag::flush();
    std::ifstream log(platform::Diag::file());
    std::string line;
    bool found = false;
    const std::string expected = "files: could not show " + folder.string() + ": ";
    while (std::getline(log, line)) found = found || line.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << "no line \"" << expected << "...\" in " << platform::Diag::file();
}

} // namespace vi::test
