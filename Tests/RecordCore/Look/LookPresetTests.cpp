// The looks: built-ins, their JSON form, the save rule and the store in the settings, and what
// applying one does to a project and its history.
#include "RecordCore/Documents/JsonCoding.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/LookPresetStore.h"
#include "RecordCore/Look/LookPresets.h"
#include "RecordCore/Look/ZoomWindow.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/TestOutput.h"

#include <QFile>
#include <nlohmann/json.hpp>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vi {
namespace {

using lookPresets::decode;
using lookPresets::encode;

// One look with every member set. As a bare object it also stands for "an object, not an array"
// among the refused documents.
const std::string fullLook =
    R"({"name":"Mine","wallpaperPreset":"orbit","wallpaper":"/a/b.png","solidColor":"#102030","backdrop":"night",)"
    R"("backgroundBlur":1,"padding":0.1,"radius":0.01,"shadow":0.5,"cursorSize":1.6})";

TEST(LookPresetCoding, ReadsRequiredMembersOptionalOnesMissingOrNullAndIgnoresOthers) {
    const auto full = decode("[" + fullLook + "]");
    ASSERT_EQ(full.size(), 1u);
    // The members in order: name, wallpaper preset, wallpaper, solid colour, backdrop, background
    // blur, padding, radius, shadow, cursor size.
    EXPECT_EQ(full[0], (LookPreset{"Mine", "orbit", "/a/b.png", "#102030", "night", 1, 0.1, 0.01, 0.5, 1.6}));

    // The optional members here are null, or left out altogether; camera and extra are unknown and
    // are skipped.
    const auto sparse = decode(R"([{"name":"A","wallpaper":null,"backdrop":"snow","backgroundBlur":0,"padding":0,)"
                               R"("radius":0,"shadow":0,"cursorSize":1,"camera":{"x":1},"extra":[1,2]}])");
    ASSERT_EQ(sparse.size(), 1u);
    EXPECT_FALSE(sparse[0].wallpaperPreset);
    EXPECT_FALSE(sparse[0].wallpaper);
    EXPECT_FALSE(sparse[0].solidColor);
    EXPECT_TRUE(decode("[]").empty());
}

// Each document must throw DocumentError. Decoding gives no partial list, for example when one
// look lacks a single member.
TEST(LookPresetCoding, RefusesMissingRequiredMembersWrongTypesAndHostileDocuments) {
    const std::vector<std::pair<const char*, std::string>> refused{
        {"no cursor size", R"([{"name":"A","backdrop":"snow","backgroundBlur":0,"padding":0,"radius":0,"shadow":0}])"},
        {"no name", R"([{"backdrop":"snow","backgroundBlur":0,"padding":0,"radius":0,"shadow":0,"cursorSize":1}])"},
        {"number as text", R"([{"name":"A","backdrop":"snow","backgroundBlur":"0","padding":0,"radius":0,"shadow":0,"cursorSize":1}])"},
        {"name as number", R"([{"name":1,"backdrop":"snow","backgroundBlur":0,"padding":0,"radius":0,"shadow":0,"cursorSize":1}])"},
        {"optional of a wrong type", R"([{"name":"A","wallpaper":3,"backdrop":"snow","backgroundBlur":0,"padding":0,"radius":0,"shadow":0,"cursorSize":1}])"},
        {"huge number", R"([{"name":"A","backdrop":"snow","backgroundBlur":1e999,"padding":0,"radius":0,"shadow":0,"cursorSize":1}])"},
        {"an object, not an array", fullLook},
        {"an element that is no object", "[1]"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
        {"not UTF-8", "[{\"name\":\"\xff\xfe\"}]"},
        {"not JSON", "looks"},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decode(bytes), DocumentError);
    }
}

TEST(LookPresetCoding, WritesOptionalMembersOnlyWhenSetAndReadsBackEqual) {
    // builtIn()[0] has a wallpaper preset and builtIn()[3] has none of the three optional members,
    // as the checks below on the written array show.
    const std::vector<LookPreset> looks{lookPresets::builtIn()[0], lookPresets::builtIn()[3],
                                        {"Photo", std::nullopt, "/home/me/b\u00e4ckground.png", std::nullopt, "night", 4,
                                         0.2, 0.03, 0.1, 2.5}};
    const std::string bytes = encode(looks);
    EXPECT_EQ(decode(bytes), looks);
    const auto array = coding::parse(bytes);
    EXPECT_TRUE(array[0].contains("wallpaperPreset"));
    EXPECT_FALSE(array[0].contains("wallpaper"));
    EXPECT_FALSE(array[0].contains("solidColor"));
    EXPECT_FALSE(array[1].contains("wallpaperPreset"));
    // With no optional member set, only name, backdrop and the five numbers are written.
    EXPECT_EQ(array[1].size(), 7u) << "name, backdrop and the five numbers";
    // A NaN padding throws on encode, so no such look can be written.
    EXPECT_THROW(encode({{"Bad", std::nullopt, std::nullopt, std::nullopt, "night", 0, NAN, 0, 0, 1}}), DocumentError);
}

TEST(LookPresetRules, BuiltInsAreTheFiveLooksInOrder) {
    const auto& looks = lookPresets::builtIn();
    ASSERT_EQ(looks.size(), 5u);
    std::vector<std::string> names;
    for (const auto& look : looks) names.push_back(look.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Orbit", "Big stage", "Sunset waves", "Clean light", "Edge to edge"}));
    // This built-in has only a solid colour and every number but cursor size at zero.
    EXPECT_EQ(looks[4], (LookPreset{"Edge to edge", std::nullopt, std::nullopt, "#0B0D18", "night", 0, 0, 0, 0, 1.6}));
    EXPECT_EQ(looks[1].wallpaperPreset, "peaks-dusk");
    EXPECT_EQ(looks[3].backdrop, "snow");
}

TEST(LookPresetRules, NamesLoseSpacesAndTabsAtTheEndsOnly) {
    // Ordinary, no-break, em and ideographic spaces and tabs are trimmed from the ends, while
    // newlines and inner spaces stay. A name of blanks only gives an empty name.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("  Demo\t "), QStringLiteral("Demo")},
        {QStringLiteral("\u00a0\u2003Demo day\u3000"), QStringLiteral("Demo day")},
        {QStringLiteral("\nDemo\n"), QStringLiteral("\nDemo\n")},
        {QStringLiteral(" \t \u00a0"), QString()},
        {QString(), QString()},
    };
    for (const auto& [typed, saved] : cases) {
        EXPECT_EQ(lookPresets::savedName(typed), saved) << typed.toStdString();
    }
}

TEST(LookPresetRules, SavingAUsedNameReplacesThatLookAndMovesItLastWhileCaseDifferentNamesStay) {
    auto look = [](const char* name, double padding) {
        return LookPreset{name, std::nullopt, std::nullopt, std::nullopt, "night", 0, padding, 0, 0, 1};
    };
    auto list = lookPresets::withSaved({}, look("Demo", 0.1));
    list = lookPresets::withSaved(list, look("demo", 0.2));
    list = lookPresets::withSaved(list, look("Other", 0.3));
    // Saving "Demo" again replaces the first "Demo" and moves it to the end, while "demo" keeps
    // its place: demo, Other, Demo with 0.4.
    list = lookPresets::withSaved(list, look("Demo", 0.4));
    EXPECT_EQ(list, (std::vector<LookPreset>{look("demo", 0.2), look("Other", 0.3), look("Demo", 0.4)}));
}

// A settings file of the test's own, at `file` inside its folder.
struct Settings {
    // The settings file lies under a fresh temporary folder, so tests never share one.
    explicit Settings(const std::string& file = "settings.ini") : path(QString::fromStdString((dir / file).string())) {}
    // Members are set up in the order they are declared: the folder exists before path is built
    // from it, and path, diagnostics and settings exist before the store that takes them.
    test::TempDir dir;
    QString path;
    std::vector<std::string> diagnostics;
    QSettings settings{path, QSettings::IniFormat};
    LookPresetStore store{settings, [this](const std::string& line) { diagnostics.push_back(line); }};
    QByteArray fileBytes() {
        // sync first, so anything QSettings holds unwritten is in the file before it is read.
        settings.sync();
        QFile file(path);
        // Empty bytes when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(LookPresetStore, KeepsSavedLooksInOrderUnderTheirKeyAsJsonBytes) {
    Settings s;
    EXPECT_TRUE(s.store.read().looks.empty());
    EXPECT_FALSE(s.store.read().damaged);
    Project project;
    project.wallpaper = "/home/me/picture.png";
    ASSERT_EQ(s.store.save(LookPreset::from("First", project)), LookPresetStore::Outcome::saved);
    ASSERT_EQ(s.store.save(lookPresets::builtIn()[2]), LookPresetStore::Outcome::saved);
    const auto saved = s.store.read();
    ASSERT_EQ(saved.looks.size(), 2u);
    EXPECT_EQ(saved.looks[0].name, "First");
    EXPECT_EQ(saved.looks[0].wallpaper, "/home/me/picture.png");
    // The raw value under the store's key decodes to the same looks that read returns.
    const QByteArray stored = s.settings.value(LookPresetStore::key).toByteArray();
    EXPECT_EQ(decode(stored.toStdString()), saved.looks);
    // Another store over the same file (the next recording opened) sees them.
    QSettings again(s.path, QSettings::IniFormat);
    // The store is built without a diagnostics callback.
    EXPECT_EQ(LookPresetStore(again).read().looks, saved.looks);
    EXPECT_TRUE(s.diagnostics.empty());
}

TEST(LookPresetStore, ADamagedValueReadsAsDamagedAndIsKeptAsideBeforeTheNextSave) {
    const std::vector<std::pair<const char*, QVariant>> damaged{
        {"not JSON", QByteArray("{looks")},
        {"one bad element", QByteArray(R"([{"name":"A","backdrop":"snow","backgroundBlur":0,"padding":0,"radius":0,"shadow":0}])")},
        {"not UTF-8", QByteArray("[\"\xff\"]")},
        {"a number", QVariant(42)},
        {"a list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})},
    };
    for (const auto& [name, value] : damaged) {
        SCOPED_TRACE(name);
        Settings s;
        s.settings.setValue(LookPresetStore::key, value);
        s.settings.sync();
        const auto read = s.store.read();
        EXPECT_TRUE(read.damaged);
        EXPECT_TRUE(read.looks.empty());
        // Reading a damaged value reports it once.
        EXPECT_EQ(s.diagnostics.size(), 1u);
        const QVariant before = s.settings.value(LookPresetStore::key);

        ASSERT_EQ(s.store.save(lookPresets::builtIn()[0]), LookPresetStore::Outcome::saved);
        // Before the save writes the new list, the damaged value is kept under damagedKey just as
        // it was read.
        EXPECT_EQ(s.settings.value(LookPresetStore::damagedKey), before);
        const auto after = s.store.read();
        EXPECT_FALSE(after.damaged);
        EXPECT_EQ(after.looks, std::vector<LookPreset>{lookPresets::builtIn()[0]});
    }
}

TEST(LookPresetStore, ARefusedSaveLeavesTheFileByteForByte) {
    Settings s;
    ASSERT_EQ(s.store.save(lookPresets::builtIn()[1]), LookPresetStore::Outcome::saved);
    const QByteArray before = s.fileBytes();
    // Infinite padding makes the store refuse the save before it writes anything, and the refusal
    // reports one diagnostic.
    EXPECT_EQ(s.store.save({"Bad", std::nullopt, std::nullopt, std::nullopt, "night", 0, INFINITY, 0, 0, 1}),
              LookPresetStore::Outcome::refused);
    EXPECT_EQ(s.fileBytes(), before);
    EXPECT_EQ(s.diagnostics.size(), 1u);
}

// The settings keep the first failed write of their life as their status: a look saved once the
// file can be written again is judged by its own write, whatever failed before it, and it is
// there after a restart.
TEST(LookPresetStore, ALookSavedOnceTheFileCanBeWrittenAgainIsSavedAfterAnyEarlierFailure) {
    // Two ways for the settings' first write to fail: a look saved through the store, or another
    // setting written directly.
    const struct {
        const char* name;
        std::function<bool(Settings&)> fail; // whether it failed
    } failures[] = {
        {"a look", [](Settings& s) { return s.store.save(lookPresets::builtIn()[0]) == LookPresetStore::Outcome::unwritable; }},
        {"another setting",
         [](Settings& s) {
             s.settings.setValue(QStringLiteral("window.geometry"), QByteArray("place"));
             s.settings.sync();
             return s.settings.status() != QSettings::NoError;
         }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // The settings' folder is a plain file, so the file cannot be written.
        Settings s("config/settings.ini");
        // A plain file named config stands where the settings' folder must be.
        std::ofstream(s.dir / "config") << "in the way";
        ASSERT_TRUE(failure.fail(s)) << "the write did not fail";

        // The file is replaced by a real folder, so writes can succeed again.
        std::filesystem::remove(s.dir / "config");
        std::filesystem::create_directory(s.dir / "config");
        const LookPreset look = lookPresets::builtIn()[3];
        EXPECT_EQ(s.store.save(look), LookPresetStore::Outcome::saved);
        EXPECT_EQ(s.store.read().looks, std::vector<LookPreset>{look});
        // The next launch reads the file itself.
        const auto copy = s.dir / "next-launch.ini";
        // A copy read by fresh QSettings shows what is actually in the file, not what the first
        // instance holds in memory.
        std::filesystem::copy_file(s.dir / "config/settings.ini", copy);
        QSettings next(QString::fromStdString(copy.string()), QSettings::IniFormat);
        EXPECT_EQ(LookPresetStore(next).read().looks, std::vector<LookPreset>{look});
    }
}

TEST(ApplyLook, SetsAllNineFieldsInOneStepAndTheSameLookAgainIsNoStep) {
    Project start;
    start.wallpaperPreset = "orbit";
    start.wallpaper = "/a.png";
    // Format and crop are not part of a look and must come through the applications unchanged.
    start.format = "9:16";
    start.crop = NRect(0.1, 0.1, 0.5, 0.5);
    test::EditorFixture f(start);
    const LookPreset& edge = lookPresets::builtIn()[4];
    Edits::applyLook(*f.model, edge);
    f.clock->advance(0.1);
    // The same look again, 0.1 s later, changes nothing and so records no step.
    Edits::applyLook(*f.model, edge);
    const Project& p = f.model->project();
    EXPECT_EQ(LookPreset::from("Edge to edge", p), edge);
    EXPECT_EQ(p.format, "9:16");
    EXPECT_EQ(p.crop, start.crop);
    ASSERT_TRUE(f.model->canUndo());
    f.model->undo();
    EXPECT_FALSE(f.model->canUndo()) << "the second choice of the same look was no step";
    EXPECT_EQ(f.model->project(), start);
}

TEST(ApplyLook, TwoLooksAreTwoStepsAndOneUndoRestoresTheFirstExactly) {
    test::EditorFixture f;
    Edits::applyLook(*f.model, lookPresets::builtIn()[1]);
    f.clock->advance(0.1);
    // Though only 0.1 s apart, the two looks are separate steps: two undos empty the history.
    Edits::applyLook(*f.model, lookPresets::builtIn()[3]);
    EXPECT_EQ(LookPreset::from("Clean light", f.model->project()), lookPresets::builtIn()[3]);
    f.model->undo();
    EXPECT_EQ(LookPreset::from("Big stage", f.model->project()), lookPresets::builtIn()[1]);
    f.model->undo();
    EXPECT_FALSE(f.model->canUndo());
}

TEST(ZoomWindow, IsTheOutputsShapeShrunkByTheZoomAndKeptInsideTheFrame) {
    struct Case {
        const char* name;
        double x, y, zoom, ratio;
        NRect window;
    };
    // Worked examples: output half the frame's shape, unzoomed, gives a window 0.5 wide centred at
    // x 0.25; zoom 4 centred gives 0.25 × 0.25 at 0.5 − 0.125 = 0.375. At a corner, the window is
    // pushed back inside the frame.
    const std::vector<Case> cases{
        {"unzoomed, output narrower than the frame", 0.5, 0.5, 1, 0.5, NRect(0.25, 0, 0.5, 1)},
        {"unzoomed, output wider than the frame", 0.5, 0.5, 1, 2, NRect(0, 0.25, 1, 0.5)},
        {"unzoomed, the same shape", 0.3, 0.7, 1, 1, NRect(0, 0, 1, 1)},
        {"zoom 2 at the top-left corner", 0, 0, 2, 1, NRect(0, 0, 0.5, 0.5)},
        {"zoom 2 at the bottom-right corner", 1, 1, 2, 1, NRect(0.5, 0.5, 0.5, 0.5)},
        {"zoom 4 centred", 0.5, 0.5, 4, 1, NRect(0.375, 0.375, 0.25, 0.25)},
        {"a zoom below 1 never exceeds the frame", 0.5, 0.5, 0.5, 1, NRect(0, 0, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NRect w = zoomWindow(c.x, c.y, c.zoom, c.ratio);
        EXPECT_NEAR(w.x, c.window.x, 1e-12);
        EXPECT_NEAR(w.y, c.window.y, 1e-12);
        EXPECT_NEAR(w.w, c.window.w, 1e-12);
        EXPECT_NEAR(w.h, c.window.h, 1e-12);
    }
    Project cropped;
    cropped.crop = NRect(0, 0, 0.5, 1);
    // Cropping to half the width halves the aspect: 16/9 / 2. With no crop it is the source's 1600
    // / 900.
    EXPECT_DOUBLE_EQ(croppedAspect(cropped, SourceInfo{1600, 900, 10, 30, false}), 16.0 / 9 / 2);
    EXPECT_DOUBLE_EQ(croppedAspect(Project{}, SourceInfo{1600, 900, 10, 30, false}), 16.0 / 9);
}

} // namespace
} // namespace vi
