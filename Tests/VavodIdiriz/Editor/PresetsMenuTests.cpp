// The title bar's looks menu on a real editor model and a settings file of the test's own:
// what it lists, what choosing a look does, and the save dialog driven by keys.
#include "RecordCore/Look/LookPresetStore.h"
#include "RecordCore/Look/LookPresets.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Editor/PresetsMenu.h"
#include "VavodIdiriz/Editor/SaveLookDialog.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vi::ui {
namespace {

// Members are built in the order they are declared, and that order carries the setup: `dir` comes
// before `path`, which the constructor makes from it, and `settings` is then built on that path.
// `menu` needs both `settings` and `window`. `menu` is a child of `window`, so it is deleted with
// the window, before `settings` goes.
struct MenuFixture {
    test::EditorFixture editor;
    test::TempDir dir;
    QString path;
    QSettings settings{path, QSettings::IniFormat};
    QWidget window;
    PresetsMenu* menu = new PresetsMenu(editor.model, settings, &window);

    // The settings file at `file` inside the fixture's folder.
    explicit MenuFixture(const std::string& file = "settings.ini")
        : path(QString::fromStdString((dir / file).string())) {
        // The menu sits at its preferred size inside a small window that is shown and exposed, so
        // triggered items and typed keys reach real, visible widgets.
        window.resize(300, 80);
        menu->move(20, 20);
        menu->resize(menu->sizeHint());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The menu's items as a person reads them: titles and looks by name, "--" for a divider,
    // a leading "!" for an item that cannot be chosen.
    QStringList items() {
        // Rebuilds before reading, so the list reflects what the store holds now, for example a
        // look saved a moment ago.
        menu->rebuild();
        QStringList shown;
        for (QAction* action : menu->menu()->actions()) {
            if (action->isSeparator()) {
                shown << QStringLiteral("--");
            } else {
                // A disabled action gets the "!" prefix: the section header reads "!Built in",
                // while a chosen-able look reads just its name.
                shown << (action->isEnabled() ? QString() : QStringLiteral("!")) + action->text();
            }
        }
        return shown;
    }
    // Returns the first action whose text matches exactly, including the ellipsis character in
    // "Save this look…", or nullptr when there is none.
    QAction* item(const QString& text) {
        menu->rebuild();
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    QByteArray fileBytes() {
        // Syncing first writes any pending settings to disk, so the bytes read are what a later
        // launch would find. The result is empty when the file cannot be opened.
        settings.sync();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The built-in section as items() renders it: a disabled header, then five looks. "Edge to edge"
// is the fifth look, index 4 of lookPresets::builtIn().
const QStringList builtInItems{QStringLiteral("!Built in"),   QStringLiteral("Orbit"),       QStringLiteral("Big stage"),
                               QStringLiteral("Sunset waves"), QStringLiteral("Clean light"), QStringLiteral("Edge to edge")};

TEST(PresetsMenu, WithNothingSavedListsTheBuiltInsAndSaveOnly) {
    MenuFixture f;
    EXPECT_EQ(f.items(), builtInItems + QStringList({QStringLiteral("--"), QStringLiteral("Save this look\u2026")}));
    // The closed menu is a button whose preferred height is the fixed buttonHeight.
    EXPECT_EQ(f.menu->sizeHint().height(), PresetsMenu::buttonHeight);
}

TEST(PresetsMenu, ChoosingALookAppliesItAsOneStep) {
    MenuFixture f;
    f.item(QStringLiteral("Edge to edge"))->trigger();
    // LookPreset::from takes the look's fields from the current project under the given name.
    // Equality with the built-in therefore means the project now carries every field of that look.
    EXPECT_EQ(LookPreset::from("Edge to edge", f.editor.model->project()), lookPresets::builtIn()[4]);
    // A single undo returns the default Project, so choosing a look counted as one step.
    f.editor.model->undo();
    EXPECT_EQ(f.editor.model->project(), Project{});
}

TEST(PresetsMenu, TheSaveDialogDrivenByKeysStoresTheLookAndYoursListsIt) {
    MenuFixture f;
    // The padding change makes the saved look differ from the default project.
    f.editor.model->update(std::nullopt, [](Project& p) { p.padding = 0.2; });
    f.item(QStringLiteral("Save this look\u2026"))->trigger();
    SaveLookDialog* dialog = f.menu->save();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->nameField()->size(), QSize(SaveLookDialog::fieldWidth, SaveLookDialog::fieldHeight));
    EXPECT_EQ(dialog->nameField()->placeholderText(), QStringLiteral("Name"));
    // Leading space and tab, plus trailing spaces: the stored name checked below is "Demo day", so
    // the surrounding whitespace is not kept.
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" \tDemo day  "));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    const auto saved = LookPresetStore(f.settings).read().looks;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], LookPreset::from("Demo day", f.editor.model->project()));
    // A stored look adds a disabled "Yours" header and the look, between the built-ins and Save.
    EXPECT_EQ(f.items(), builtInItems + QStringList({QStringLiteral("--"), QStringLiteral("!Yours"), QStringLiteral("Demo day"),
                                                    QStringLiteral("--"), QStringLiteral("Save this look\u2026")}));
}

TEST(PresetsMenu, EscapeOrABlankNameLeavesTheStoredBytesAsTheyWere) {
    MenuFixture f;
    // One look is stored first, so the file exists and has bytes to compare against.
    ASSERT_EQ(LookPresetStore(f.settings).save(lookPresets::builtIn()[0]), LookPresetStore::Outcome::saved);
    const QByteArray before = f.fileBytes();
    SaveLookDialog* dialog = f.menu->save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Kept out"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Whatever the Escape close posted is delivered before the dialog is opened again, so it
    // cannot act on the second round.
    test::deliverPosted(); // what the closing posted

    dialog = f.menu->save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // A name of only whitespace counts as blank: Save closes the dialog and the file keeps its
    // bytes.
    QTest::keyClicks(dialog->nameField(), QStringLiteral(" \t "));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(f.fileBytes(), before);
}

// A settings file that cannot be written (here its folder is a plain file): the dialog says the
// look was not saved and keeps the name typed, and the menu offers no look that is not stored.
TEST(PresetsMenu, ALookThatCannotBeSavedSaysSoAndKeepsTheName) {
    MenuFixture f("blocked/settings.ini");
    {
        // A plain file named "blocked" occupies the folder's path, so the settings file inside it
        // cannot be created.
        QFile blocker(QString::fromStdString((f.dir / "blocked").string()));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    f.item(QStringLiteral("Save this look\u2026"))->trigger();
    SaveLookDialog* dialog = f.menu->save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Demo day"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    // On a failed write the dialog stays open with the typed name instead of closing.
    ASSERT_TRUE(dialog->isVisible()) << "the dialog closed as if the look were saved";
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Demo day"));
    QStringList said;
    // Gathers the text of every visible TextBlock in the dialog, wherever the message sits among
    // them.
    for (const QWidget* part : dialog->findChildren<QWidget*>()) {
        const auto* text = dynamic_cast<const TextBlock*>(part);
        if (text != nullptr && text->isVisible()) said << text->text();
    }
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("not saved"))) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.items(), builtInItems + QStringList({QStringLiteral("--"), QStringLiteral("Save this look\u2026")}))
        << "the menu lists a look that was not stored";
    EXPECT_FALSE(f.editor.diagnostics->empty()) << "a diagnostic line says what failed";
    test::renderSnapshotCases(QStringLiteral("PresetsMenu"),
                              {{QStringLiteral("save-look-not-saved"), dialog->size(), [&] {
                                    // This dialog is separate from the test's. It is given a
                                    // function that returns a fixed message for any name, so after
                                    // Return the picture shows that text rather than the test's
                                    // temporary folder.
                                    auto shown = std::make_unique<SaveLookDialog>([](const QString&) {
                                        return QStringLiteral("This look was not saved: the settings file cannot be "
                                                              "written.\n/home/someone/.config/Vavod Idiriz/settings.ini");
                                    });
                                    shown->nameField()->setText(QStringLiteral("Demo day"));
                                    QTest::keyClick(shown->nameField(), Qt::Key_Return);
                                    shown->adjustSize();
                                    return std::unique_ptr<QWidget>(std::move(shown));
                                }}});
    // Cancel gives up, nothing stored.
    QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
    // Escape closes the dialog even with a failed save showing.
    EXPECT_FALSE(dialog->isVisible());
}

// A save that failed once does not make every later one fail: with the file writable again, Save
// in the same dialog stores the look, the menu lists it, and so does the next launch.
TEST(PresetsMenu, ALookSavedAfterAFailedSaveIsStoredOnceTheFileCanBeWritten) {
    MenuFixture f("blocked/settings.ini");
    const auto blocked = f.dir / "blocked";
    // The same blocking as the test before, made with a stream instead of QFile.
    std::ofstream(blocked) << "in the way";
    SaveLookDialog* dialog = f.menu->save();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Demo day"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_TRUE(dialog->isVisible()) << "the first save cannot have worked";
    ASSERT_TRUE(dialog->problem()->isVisible());

    // Replacing the file with a folder of that name makes the same settings path writable.
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    // Return in the same dialog, whose earlier save failed, now stores the look.
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible()) << dialog->problem()->text().toStdString();
    EXPECT_EQ(f.items(), builtInItems + QStringList({QStringLiteral("--"), QStringLiteral("!Yours"), QStringLiteral("Demo day"),
                                                    QStringLiteral("--"), QStringLiteral("Save this look\u2026")}));
    // The next launch reads the file itself.
    const auto copy = f.dir / "next-launch.ini";
    // A copy read through a fresh QSettings shows what is on disk, not what the fixture's settings
    // object holds in memory.
    std::filesystem::copy_file(blocked / "settings.ini", copy);
    QSettings next(QString::fromStdString(copy.string()), QSettings::IniFormat);
    const auto saved = LookPresetStore(next).read().looks;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Demo day");
}

TEST(PresetsMenu, DamagedSavedLooksKeepTheBuiltInsAndSaySoInsteadOfYours) {
    MenuFixture f;
    // The stored value parses, but the name is a number rather than text. The menu replaces the
    // "Yours" section with a disabled notice and keeps the built-ins.
    f.settings.setValue(LookPresetStore::key, QByteArray("[{\"name\": 3}]"));
    EXPECT_EQ(f.items(), builtInItems + QStringList({QStringLiteral("--"), QStringLiteral("!Your saved looks could not be read."),
                                                    QStringLiteral("--"), QStringLiteral("Save this look\u2026")}));
    EXPECT_FALSE(f.editor.diagnostics->empty()) << "a diagnostic line says what was wrong";
}

TEST(PresetsMenuGallery, TheButtonAndTheOpenMenuPassTheStructureCheck) {
    MenuFixture f;
    // A long name next to a built-in look exercises the layout of the open menu with both sections
    // filled.
    ASSERT_EQ(LookPresetStore(f.settings).save({"My very long look name for the launch video \u2013 dark", std::nullopt,
                                                std::nullopt, "#101010", "night", 0, 0.1, 0.01, 0.3, 1.5}),
              LookPresetStore::Outcome::saved);
    ASSERT_EQ(LookPresetStore(f.settings).save(lookPresets::builtIn()[0]), LookPresetStore::Outcome::saved);
    const auto openMenu = [&] {
        auto menu = std::make_unique<PresetsMenu>(f.editor.model, f.settings);
        menu->rebuild();
        auto* shown = menu->menu();
        // Detaching leaves the returned pointer as the menu's only owner, so the menu outlives the
        // PresetsMenu destroyed as the lambda returns.
        shown->setParent(nullptr);
        return std::unique_ptr<QWidget>(shown);
    };
    // The size is measured on a throwaway instance, so the snapshot case gets the open menu's own
    // preferred size.
    const QSize menuSize = openMenu()->sizeHint();
    test::renderSnapshotCases(QStringLiteral("PresetsMenu"),
                              {
                                  {QStringLiteral("presets-button"), {140, 50},
                                   [&] {
                                       auto board = std::make_unique<QWidget>();
                                       // The board paints its own background, so the button's
                                       // picture has a filled backdrop.
                                       board->setAutoFillBackground(true);
                                       // The button is a child of the board, owned and deleted
                                       // with it, placed at its preferred size ten points in from
                                       // the corner.
                                       auto* button = new PresetsMenu(f.editor.model, f.settings, board.get());
                                       button->setGeometry(QRect(QPoint(10, 10), button->sizeHint()));
                                       return board;
                                   }},
                                  {QStringLiteral("presets-menu-open"), menuSize, openMenu},
                              });
}

} // namespace
} // namespace vi::ui
