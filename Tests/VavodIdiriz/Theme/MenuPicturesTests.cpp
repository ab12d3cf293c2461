// The menus that no view's own pictures show open, each with its longest rows, dark and light at
// 1x and 2x: every menu is as wide as its longest row (the pictures' check reads each row's text
// whole). And the messages that say what failed, and where files are, when the desktop cannot
// show them.
#include "RecordCore/Session/Recording.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/FilesNotice.h"
#include "VavodIdiriz/Editor/ExportControl.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"
#include "VavodIdiriz/Inspector/Panels/LanguageRow.h"
#include "VavodIdiriz/Timeline/ActionBar.h"

#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vi::ui {
namespace {

// A menu taken from the view that made it, to be pictured alone; the view stays with `kept`.
std::unique_ptr<QWidget> alone(QMenu* menu) {
    menu->hide();
    menu->setParent(nullptr);
    return std::unique_ptr<QWidget>(menu);
}

using platform::FileManager::NotShownReason;

std::unique_ptr<QWidget> filesNotice(NotShownReason::Kind kind, std::string failed = {}) {
    std::unique_ptr<QWidget> notice(filesNotShownNotice("/home/ada/Videos/Vavod Idiriz/Recording 2026-12-10 at 09.00.00",
                                                        {kind, std::move(failed), {}}, nullptr));
    notice->setAttribute(Qt::WA_DeleteOnClose, false);
    return notice;
}

TEST(MenuPictures, EveryMenuIsAsWideAsItsLongestRow) {
    test::EditorFixture editor;
    std::vector<std::unique_ptr<QObject>> kept;
    const Recording recording{"/videos/Recording 2026-12-10 at 09.00.00",
                              "/videos/Recording 2026-12-10 at 09.00.00/recording.mp4", Recording::distantPast};
    test::renderSnapshotCases(
        QStringLiteral("Menus"),
        {
            {QStringLiteral("recording-row-menu"), QSize(), [&] {
                 auto* row = new RecentRow(recording);
                 kept.emplace_back(row);
                 return alone(row->makeMenu());
             }},
            {QStringLiteral("exported-menu"), QSize(), [&] {
                 auto* control = new ExportControl(editor.model);
                 kept.emplace_back(control);
                 return alone(control->doneMenu());
             }},
            {QStringLiteral("faster-menu"), QSize(), [&] {
                 auto* bar = new timeline::ActionBar(editor.model, nullptr);
                 kept.emplace_back(bar);
                 // The pointer over a row, as a user choosing a speed sees it.
                 QMenu* menu = bar->fasterMenu();
                 menu->setActiveAction(menu->actions().value(1));
                 return alone(menu);
             }},
            {QStringLiteral("language-menu"), QSize(), [&] {
                 std::vector<LanguageRow::Choice> choices;
                 for (const auto& choice : CaptionsPanel::languages)
                     choices.emplace_back(QString::fromUtf8(choice.code), QString::fromUtf8(choice.label));
                 auto* row = new LanguageRow(std::move(choices));
                 kept.emplace_back(row);
                 row->resize(row->sizeHint());
                 row->show();
                 QTest::keyClick(row, Qt::Key_Space);
                 EXPECT_NE(row->menu(), nullptr);
                 return alone(row->menu());
             }},
            {QStringLiteral("files-not-shown"), QSize(), [] { return filesNotice(NotShownReason::Kind::nothingShows); }},
            {QStringLiteral("files-folder-gone"), QSize(), [] { return filesNotice(NotShownReason::Kind::folderGone); }},
            {QStringLiteral("files-opener-failed"), QSize(), [] {
                 return filesNotice(NotShownReason::Kind::openerFailed,
                                    "xdg-open ended with status 4 (gio: file:///home/ada/Videos: Operation not supported)");
             }},
        });
}

} // namespace
} // namespace vi::ui
