// The Background panel on a real editor model, driven with clicks, the real file and colour
// dialogs and drops: the page it opens on, what each tile writes and keeps, undo steps, and
// images that cannot be used.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/BackgroundImages.h"
#include "RecordCore/Look/Wallpapers.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/FileSizeLimit.h"
#include "Support/HeldWorkers.h"
#include "Support/Ui/Drag.h"
#include "Support/Ui/SnapshotCases.h"
#include "Support/Ui/TestWallpapers.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/AnyColorRow.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/ColorPage.h"
#include "VavodIdiriz/Inspector/Panels/GradientPage.h"
#include "VavodIdiriz/Inspector/Panels/ImageDropTile.h"
#include "VavodIdiriz/Inspector/Panels/ImagePage.h"
#include "VavodIdiriz/Inspector/Panels/Swatch.h"
#include "VavodIdiriz/Inspector/Panels/WallpaperPage.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include <QColorDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace vi::ui {
namespace {

// Upper bound in milliseconds for every polling wait in this file, so a copy or preview that never
// finishes fails the test instead of hanging it.
constexpr int waitMs = 20000;

// The panel in a window at the inspector's width, on a model of the given project.
struct Shown {
    // Declared first so it is built before the window and destroyed after it; the panel is handed
    // fixture.model, so the model outlives the panel that the window deletes.
    test::EditorFixture fixture;
    QWidget window;
    // Owned by the window through its layout, not by this struct; a test may delete it early and
    // set this to nullptr.
    BackgroundPanel* panel;

    // prepared() runs while the argument for fixture is built, so the thumbnails-only wallpapers
    // are in place before the model and the panel exist.
    explicit Shown(Project project = {}) : fixture(prepared(std::move(project))) {
        auto* column = new QVBoxLayout(&window);
        // Margins of 18 on each side leave the panel 318 - 36 = 282 pixels of width.
        column->setContentsMargins(18, 16, 18, 40);
        panel = new BackgroundPanel(fixture.model);
        column->addWidget(panel);
        column->addStretch(1);
        window.resize(318, 900);
        window.show();
        // EXPECT rather than ASSERT, since a constructor cannot return early from the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    static Project prepared(Project project) {
        test::useThumbnailsOnlyWallpapers();
        return project;
    }
    // The three helpers below read through fixture.model, so they stay valid after the panel has
    // been deleted.
    EditorModel& model() { return *fixture.model; }
    const Project& project() { return fixture.model->project(); }
    // Clicks at the centre of the widget's own rect, so the press lands on the tile or button
    // itself and not on a margin.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    // Counts steps by undoing until nothing is left, which rewinds the model to its first state;
    // call it last in a test.
    int undoSteps() {
        int steps = 0;
        while (model().canUndo()) {
            model().undo();
            ++steps;
        }
        return steps;
    }
};

// Starts from a default Project, so each case differs from the defaults only by what its lambda
// changes.
Project with(const std::function<void(Project&)>& change) {
    Project project;
    change(project);
    return project;
}

TEST(BackgroundPanel, OpensOnThePageOfWhatTheProjectUses) {
    struct Case {
        const char* name;
        Project project;
        BackgroundKind kind;
    };
    // A default project opens on wallpaper, so it has a preset. A set preset wins over an image,
    // and an image wins over a solid colour. With no preset, image or colour, the page is the
    // gradient.
    const std::vector<Case> cases{
        {"new project", Project{}, BackgroundKind::wallpaper},
        {"nothing set", with([](Project& p) { p.wallpaperPreset.reset(); p.backdrop = "ocean"; }), BackgroundKind::gradient},
        {"preset and image", with([](Project& p) { p.wallpaper = "/nowhere.png"; }), BackgroundKind::wallpaper},
        {"image", with([](Project& p) { p.wallpaperPreset.reset(); p.wallpaper = "/nowhere.png"; p.solidColor = "#FFFFFF"; }), BackgroundKind::image},
        {"colour", with([](Project& p) { p.wallpaperPreset.reset(); p.solidColor = "#14532D"; }), BackgroundKind::color},
    };
    // Each case builds its own panel, because the page is chosen when the panel is made from the
    // project it is given.
    for (const Case& c : cases) {
        Shown shown(c.project);
        EXPECT_EQ(shown.panel->kind(), c.kind) << c.name;
        // The segmented control shows the same kind, by the name kindName gives it.
        EXPECT_EQ(shown.panel->kinds()->selected().toString(), kindName(c.kind)) << c.name;
    }
    Shown fresh;
    EXPECT_TRUE(fresh.panel->wallpaperPage()->tile("orbit")->isOn());
    EXPECT_TRUE(fresh.panel->wallpaperPage()->isVisible());
    EXPECT_FALSE(fresh.panel->gradientPage()->isVisible());
    // cases[1] is "nothing set", whose backdrop is "ocean".
    Shown gradient(cases[1].project);
    EXPECT_TRUE(gradient.panel->gradientPage()->tile("ocean")->isOn());
    Shown color(cases[4].project);
    // cases[4] is "colour", so its hex tile is the lit one.
    EXPECT_TRUE(color.panel->colorPage()->tile("#14532D")->isOn());

    // Later changes of the project leave the page alone; a pick turns it.
    fresh.model().update(std::nullopt, [](Project& p) { p.wallpaperPreset.reset(); });
    // The preset is gone, but the page stays on wallpaper: only a pick moves it.
    EXPECT_EQ(fresh.panel->kind(), BackgroundKind::wallpaper);
    // Segment 3 is the one this test expects to open the image page.
    const QRectF image = fresh.panel->kinds()->segmentRect(3);
    // Clicked through the control rather than with setKind, so the control's own mouse handling
    // selects the page.
    QTest::mouseClick(fresh.panel->kinds(), Qt::LeftButton, {}, image.center().toPoint());
    EXPECT_EQ(fresh.panel->kind(), BackgroundKind::image);
    EXPECT_TRUE(fresh.panel->imagePage()->isVisible());
}

TEST(BackgroundPanel, EachTileWritesItsFieldsAndKeepsTheRest) {
    // Index 1 of the wallpaper list. The test expects its tile to be off before the click, so the
    // lit state afterwards comes from the click.
    const std::string secondWallpaper = Wallpapers::all().at(1).id;
    struct Case {
        const char* name;
        BackgroundKind page;
        std::function<Swatch*(BackgroundPanel&)> tile;
        std::function<void(const Project&)> check;
    };
    // Each check expects the picked field to be set and the other kinds' fields cleared. The
    // wallpaper and colour cases keep the backdrop, and all three keep the blur of 12.
    const std::vector<Case> cases{
        {"wallpaper", BackgroundKind::wallpaper,
         [&](BackgroundPanel& p) { return p.wallpaperPage()->tile(secondWallpaper); },
         [&](const Project& p) {
             EXPECT_EQ(p.wallpaperPreset, secondWallpaper);
             EXPECT_FALSE(p.wallpaper);
             EXPECT_FALSE(p.solidColor);
             EXPECT_EQ(p.backdrop, "aurora");
             EXPECT_EQ(p.backgroundBlur, 12);
         }},
        {"gradient", BackgroundKind::gradient, [](BackgroundPanel& p) { return p.gradientPage()->tile("ember"); },
         [](const Project& p) {
             EXPECT_FALSE(p.wallpaperPreset);
             EXPECT_FALSE(p.wallpaper);
             EXPECT_FALSE(p.solidColor);
             EXPECT_EQ(p.backdrop, "ember");
             EXPECT_EQ(p.backgroundBlur, 12);
         }},
        {"colour", BackgroundKind::color, [](BackgroundPanel& p) { return p.colorPage()->tile("#FFFFFF"); },
         [](const Project& p) {
             EXPECT_FALSE(p.wallpaperPreset);
             EXPECT_FALSE(p.wallpaper);
             EXPECT_EQ(p.solidColor, "#FFFFFF");
             EXPECT_EQ(p.backdrop, "aurora");
             EXPECT_EQ(p.backgroundBlur, 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start has an image, the default preset, a backdrop and a blur, so every check can
        // see what a tile clears and what it keeps.
        Shown shown(with([](Project& p) {
            p.wallpaper = "/somewhere/else.png";
            p.backdrop = "aurora";
            p.backgroundBlur = 12;
        }));
        // Turns the page directly; the page turn itself is covered in the first test.
        shown.panel->setKind(c.page);
        Swatch* tile = c.tile(*shown.panel);
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(tile->isOn());
        Shown::click(tile);
        c.check(shown.project());
        EXPECT_TRUE(tile->isOn());
        // A tile click adds exactly one undo step.
        EXPECT_EQ(shown.undoSteps(), 1);
    }
}

TEST(BackgroundPanel, ResetRestoresTheWallpaperOnceAndTurnsToItsPage) {
    // The backdrop and blur are set so the test can see which of them the reset touches.
    Shown shown(with([](Project& p) { p.backdrop = "snow"; p.backgroundBlur = 30; }));
    shown.panel->setKind(BackgroundKind::color);
    // This colour pick is the first of the two undo steps counted at the end.
    Shown::click(shown.panel->colorPage()->tile("#FFFFFF"));
    PaintedControl* reset = shown.panel->backgroundGroup()->titleRow()->resetButton();
    // After the reset, the test expects the "orbit" preset, no colour and a blur of 0, with the
    // backdrop kept.
    Shown::click(reset);
    EXPECT_EQ(shown.project().wallpaperPreset, "orbit");
    EXPECT_FALSE(shown.project().solidColor);
    EXPECT_EQ(shown.project().backgroundBlur, 0);
    EXPECT_EQ(shown.project().backdrop, "snow") << "the gradient stays";
    EXPECT_EQ(shown.panel->kind(), BackgroundKind::wallpaper);
    shown.panel->setKind(BackgroundKind::gradient);
    // Nothing is left to reset, yet the page still turns, and no undo step is added: the count
    // stays at two.
    Shown::click(reset);
    EXPECT_EQ(shown.panel->kind(), BackgroundKind::wallpaper) << "the page turns even with nothing to reset";
    EXPECT_EQ(shown.undoSteps(), 2) << "the colour and one reset";
}

TEST(BackgroundPanel, BlurDragIsOneStepInWholePixels) {
    Shown shown(with([](Project& p) { p.backgroundBlur = 10; }));
    SliderField* blur = shown.panel->blurSlider();
    // The slider describes its value in whole pixels for accessibility.
    EXPECT_EQ(blur->accessibleDescription(), QStringLiteral("10 px"));
    const int y = SliderField::height / 2;
    // The drag runs from 10/60 to 20/60 of the width in 12 moves. The expected value of 20 ±1
    // below rests on the slider spanning 0 to 60 evenly across its width.
    test::drag(blur, QPoint(blur->width() * 10 / 60, y), QPoint(blur->width() * 20 / 60, y), 12);
    EXPECT_NEAR(shown.project().backgroundBlur, 20, 1);
    // Whatever the pointer positions, the stored blur is a whole number.
    EXPECT_EQ(shown.project().backgroundBlur, std::round(shown.project().backgroundBlur));
    // The whole drag is a single undo step.
    EXPECT_EQ(shown.undoSteps(), 1);
}

TEST(BackgroundPanel, AnyColorDialogWritesARunOfColoursAsOneStep) {
    Shown shown;
    shown.panel->setKind(BackgroundKind::color);
    AnyColorRow* row = shown.panel->colorPage()->anyColor();
    ASSERT_NE(row, nullptr);
    // Before any colour is set, the row shows a fixed dark default.
    EXPECT_EQ(row->color(), QColor::fromRgbF(0.05f, 0.05f, 0.09f)) << "no colour yet";
    Shown::click(row);
    QColorDialog* dialog = row->dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The dialog offers no alpha, so only opaque colours are written.
    EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    // Three colours 0.3 s apart on the manual clock. Each gap is under the 0.8 s that starts a new
    // step, so they merge, and the last one, 127 = 0x7F per channel, is what is stored.
    for (const QColor& c : {QColor(250, 0, 0), QColor(255, 0, 0), QColor(127, 127, 127)}) {
        dialog->setCurrentColor(c);
        shown.fixture.clock->advance(0.3);
    }
    EXPECT_EQ(shown.project().solidColor, "#7F7F7F");
    // Picking a solid colour clears the wallpaper preset.
    EXPECT_FALSE(shown.project().wallpaperPreset);
    // One second, more than 0.8 s, with no change, so the next colour opens a second step.
    shown.fixture.clock->advance(1.0);
    dialog->setCurrentColor(QColor(255, 255, 255));
    EXPECT_EQ(shown.project().solidColor, "#FFFFFF");
    // The dialog's colour equals a table swatch, so that swatch is lit as if it had been clicked.
    EXPECT_TRUE(shown.panel->colorPage()->tile("#FFFFFF")->isOn()) << "a table colour picked lights its tile";
    EXPECT_EQ(row->color(), QColor(255, 255, 255));
    dialog->close();
    EXPECT_EQ(shown.undoSteps(), 2) << "a pause of more than 0.8 s starts a new step";
}

// An image file of a few kilobytes, noisy so it does not compress away.
std::filesystem::path makeImage(const std::filesystem::path& path) {
    // A fixed seed keeps the file the same from run to run.
    QImage image(64, 48, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The OR sets the top byte of the QRgb, its alpha, to full.
            image.setPixel(x, y, random.generate() | 0xFF000000u);
        }
    }
    // EXPECT, not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    return path;
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits until the image page reports no copy under way; false on timeout.
bool copied(Shown& shown) {
    return QTest::qWaitFor([&] { return !shown.panel->imagePage()->isCopying(); }, waitMs);
}

TEST(BackgroundPanel, AnImageFromTheFileDialogIsCopiedThenUsed) {
    Shown shown;
    // The space in the name is typed into the dialog's name field as it stands.
    const auto source = makeImage(shown.fixture.folder / "my photo.png");
    shown.panel->setKind(BackgroundKind::image);
    ImagePage* page = shown.panel->imagePage();
    EXPECT_EQ(page->tile()->caption(), QStringLiteral("Drop an image, or click to choose"));
    Shown::click(page->tile());
    // The dialog is the panel's own QFileDialog, so its child widgets can be found and typed into.
    QFileDialog* dialog = page->fileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->nameFilters().join(u' ').contains(QStringLiteral("*.png")));
    // "fileNameEdit" is the object name of the name field in Qt's widget-based file dialog.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Types the full path, then Return accepts it, as a user would.
    QTest::keyClicks(name, QString::fromStdString(source.string()));
    QTest::keyClick(name, Qt::Key_Return);
    // The copy runs off the UI thread, so the project changes only once it ends.
    ASSERT_TRUE(copied(shown));

    ASSERT_TRUE(shown.project().wallpaper);
    const std::filesystem::path copy = *shown.project().wallpaper;
    // The copy sits in the model's folder under "background-", six uppercase hex digits and the
    // source's extension.
    EXPECT_EQ(copy.parent_path(), shown.model().folder());
    EXPECT_TRUE(QString::fromStdString(copy.filename().string()).contains(QRegularExpression("^background-[0-9A-F]{6}\\.png$")))
        << copy;
    // The copy holds the same bytes as the source; it is not re-encoded.
    EXPECT_EQ(bytesOf(copy), bytesOf(source));
    EXPECT_FALSE(shown.project().wallpaperPreset);
    // The preview loads after the copy ends, so it gets its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->tile()->showsPreview(); }, waitMs));
    EXPECT_EQ(page->tile()->caption(), QStringLiteral("Choose another image"));
    EXPECT_FALSE(page->error()->isVisible());
    EXPECT_EQ(shown.undoSteps(), 1);
}

// The background copies in the recording's folder.
std::set<std::filesystem::path> copiesIn(const std::filesystem::path& folder) {
    // Only names starting with "background-" count, so the recording and source images in the
    // folder are ignored.
    std::set<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("background-")) copies.insert(entry.path());
    return copies;
}

// A copy that ends after its panel has closed (the user went on to another section) still
// becomes the background.
TEST(BackgroundPanel, AnImageWhoseCopyEndsAfterThePanelClosedStillBecomesTheBackground) {
    Shown shown;
    const auto source = makeImage(shown.fixture.folder / "late.png");
    shown.panel->setKind(BackgroundKind::image);
    {
        // While held is alive, the copy cannot report back; it does so only after the panel below
        // is gone.
        const test::HeldWorkers held; // the copy waits until the panel is gone
        shown.panel->imagePage()->use(source);
        // Deleting a child QWidget removes it from its parent, so the window will not delete it
        // again.
        delete shown.panel;
        shown.panel = nullptr;
    }
    // The held workers are let go at the end of the block above; the result still has to reach the
    // model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.project().wallpaper.has_value(); }, waitMs)) << "the copy was dropped";
    const std::filesystem::path copy = *shown.project().wallpaper;
    EXPECT_EQ(bytesOf(copy), bytesOf(source));
    // Exactly one copy is left in the folder, and it is the background.
    EXPECT_EQ(copiesIn(shown.model().folder()), std::set{copy});
    EXPECT_EQ(shown.undoSteps(), 1);
}

// Of several images under way the last chosen wins, in whatever order their copies end; one chosen
// before the background was changed another way loses to that change. Copies that do not become
// the background are removed.
TEST(BackgroundPanel, TheLastChosenImageWinsInWhateverOrderTheCopiesEnd) {
    Shown shown;
    // Each copy is made at once but told only when the test opens its gate, so the copies end
    // in the order the test gives.
    struct Gate {
        // The promise is set once; the shared future lets the import lambda wait on it from a
        // worker thread.
        std::promise<void> promise;
        std::shared_future<void> opened = promise.get_future().share();
        bool open = false;
        void release() {
            // exchange makes release idempotent: set_value on a promise already set would throw.
            if (!std::exchange(open, true)) promise.set_value();
        }
    };
    // Shared pointers, so the copy of this map held by the import lambda refers to the same gates
    // the test opens.
    std::map<std::string, std::shared_ptr<Gate>> gates;
    for (const char* name : {"first.png", "second.png", "third.png", "fourth.png", "fifth.png"}) {
        makeImage(shown.fixture.folder / name);
        gates[name] = std::make_shared<Gate>();
    }
    // A scope guard: the deleter of a shared_ptr built from nullptr still runs. It opens every
    // gate when the test ends, even after a failed ASSERT, so no worker stays blocked.
    const std::shared_ptr<void> openAll(nullptr, [&](void*) {
        for (auto& [name, gate] : gates) gate->release();
    });
    BackgroundImages& images = BackgroundImages::of(shown.model());
    // Runs the real import at once, so the copy is on disk, but returns only when that file's gate
    // opens. gates.at throws for any name not listed above.
    images.setImport([gates](const std::filesystem::path& file, const std::filesystem::path& folder) {
        auto result = BackgroundImport::importImage(file, folder);
        gates.at(file.filename().string())->opened.wait();
        return result;
    });
    shown.panel->setKind(BackgroundKind::image);
    ImagePage* page = shown.panel->imagePage();
    // Calls use() directly, which skips the dialog; only the order of choices matters here.
    const auto choose = [&](const char* name) { page->use(shown.fixture.folder / name); };
    // Waits until exactly count background copies are on disk, counting both finished and pending
    // ones.
    const auto copies = [&](std::size_t count) {
        return QTest::qWaitFor([&] { return copiesIn(shown.model().folder()).size() == count; }, waitMs);
    };
    const auto settled = [&] { return QTest::qWaitFor([&] { return !page->isCopying(); }, waitMs); };
    // Checks the project's image by content, since copies are named apart from their sources.
    const auto shows = [&](const char* name) {
        const auto& wallpaper = shown.project().wallpaper;
        return wallpaper && bytesOf(*wallpaper) == bytesOf(shown.fixture.folder / name);
    };

    choose("first.png");
    choose("second.png");
    // Both copies exist before either has reported.
    ASSERT_TRUE(copies(2));
    gates.at("second.png")->release();
    // The later choice reports first and is used.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shows("second.png"));
    gates.at("first.png")->release();
    // The earlier choice reports last; its copy is removed, and the later one stays the
    // background.
    ASSERT_TRUE(copies(1)) << "the first chosen's copy stayed";
    EXPECT_TRUE(shows("second.png")) << "the first chosen won by ending last";

    choose("third.png");
    choose("fourth.png");
    // Three files: second's copy in use, plus the two pending copies.
    ASSERT_TRUE(copies(3));
    gates.at("third.png")->release();
    // Third ends while fourth is still pending. It was not the last choice, so its copy goes and
    // the background stays second.
    ASSERT_TRUE(copies(2)) << "the third's copy stayed";
    EXPECT_TRUE(shows("second.png")) << "an image chosen before the last one showed";
    EXPECT_TRUE(page->isCopying()) << "the last choice's copy is still under way";
    gates.at("fourth.png")->release();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shows("fourth.png"));

    choose("fifth.png");
    // Three files: second's and fourth's copies stay on disk, plus fifth's pending copy.
    ASSERT_TRUE(copies(3));
    shown.panel->setKind(BackgroundKind::gradient);
    // A gradient picked after fifth was chosen but before its copy ends.
    Shown::click(shown.panel->gradientPage()->tile("aurora"));
    gates.at("fifth.png")->release();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(copies(2)) << "the fifth's copy stayed";
    // The gradient pick cleared the image, and the late copy does not bring it back.
    EXPECT_FALSE(shown.project().wallpaper) << "the image came over the gradient chosen after it";
    EXPECT_EQ(shown.project().backdrop, "aurora");

    // Only choices that became the background, plus the gradient, made undo steps.
    EXPECT_EQ(shown.undoSteps(), 3) << "second, fourth, the gradient";
}

void drop(QWidget* target, const QList<QUrl>& urls) {
    // The events below borrow this data without owning it, so it is deleted here after both are
    // sent.
    auto* data = new QMimeData;
    data->setUrls(urls);
    const QPointF at = QRectF(target->rect()).center();
    // Enter first, as a real drag does, so the tile receives the same sequence of events.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &dropped);
    delete data;
}

TEST(BackgroundPanel, ADropUsesTheFirstFileEvenWithoutAnExtension) {
    Shown shown;
    // No extension on the first file, so the test sees how the copy is named without one.
    const auto first = makeImage(shown.fixture.folder / "first");
    const auto second = makeImage(shown.fixture.folder / "second.png");
    shown.panel->setKind(BackgroundKind::image);
    drop(shown.panel->imagePage()->tile(),
         {QUrl::fromLocalFile(QString::fromStdString(first.string())), QUrl::fromLocalFile(QString::fromStdString(second.string()))});
    ASSERT_TRUE(copied(shown));
    ASSERT_TRUE(shown.project().wallpaper);
    const std::filesystem::path copy = *shown.project().wallpaper;
    // Same length as "background-" with six hex digits and a dot: the extensionless source leaves
    // the name ending in a bare dot.
    EXPECT_EQ(copy.filename().string().size(), std::string("background-123456.").size());
    EXPECT_EQ(copy.filename().string().back(), '.');
    // Only the first dropped URL is used; the second file is ignored.
    EXPECT_EQ(bytesOf(copy), bytesOf(first));
}

// Files that cannot be used leave the project as it was and say why in red.
TEST(BackgroundPanel, AnImageThatCannotBeUsedChangesNothingAndSaysWhy) {
    Shown shown;
    // The store's files are all written before the size limit below applies.
    ASSERT_TRUE(test::everyThumbnailLoaded());
    ASSERT_TRUE(QTest::qWaitFor([] { return WallpaperStore::shared().finished(); }, waitMs));
    const auto text = shown.fixture.folder / "notes.png";
    // Text under a .png name, so the extension alone does not make it an image.
    std::ofstream(text) << "not a picture at all";
    const auto locked = makeImage(shown.fixture.folder / "locked.png");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // A process running as root can read a file with no permissions, so the unreadable case would
    // not fail there.
    const bool rootReadsAnyway = ::geteuid() == 0;
    const auto large = makeImage(shown.fixture.folder / "large.png");
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::uint64_t sizeLimit;
    };
    // A sizeLimit of 0 means no limit. The 1000-byte limit makes writing the noisy image fail
    // partway through, which is the "copy fails" case.
    std::vector<Case> cases{{"not an image", text, 0}, {"missing", shown.fixture.folder / "gone.png", 0}, {"copy fails", large, 1000}};
    if (!rootReadsAnyway) {
        cases.push_back({"unreadable", locked, 0});
    }
    shown.panel->setKind(BackgroundKind::image);
    ImagePage* page = shown.panel->imagePage();
    const Project before = shown.project();
    // The folder's file count before any attempt, compared after each case to see that no partial
    // copy was left.
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(shown.model().folder()), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Scoped to this block, so the limit is lifted before the checks and the next case.
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit > 0) {
                limit.emplace(c.sizeLimit);
            }
            page->use(c.file);
            ASSERT_TRUE(copied(shown));
        }
        EXPECT_TRUE(page->error()->isVisible());
        EXPECT_TRUE(page->error()->text().startsWith(QStringLiteral("Could not use this image: "))) << page->error()->text().toStdString();
        // The message carries a reason after its fixed prefix.
        EXPECT_GT(page->error()->text().size(), QStringLiteral("Could not use this image: ").size());
        EXPECT_EQ(shown.project(), before);
        // A failed image makes no undo step.
        EXPECT_FALSE(shown.model().canUndo());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shown.model().folder()), {}), filesBefore)
            << "no copy left behind";
    }
    // Owner permissions are given back once every case has run.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    // A good image afterwards clears the message.
    page->use(large);
    ASSERT_TRUE(copied(shown));
    EXPECT_FALSE(page->error()->isVisible());
    EXPECT_TRUE(shown.project().wallpaper);
}

// The panel's four pages and the image error, for a person to look at.
TEST(BackgroundPanel, Pictures) {
    ASSERT_TRUE(test::everyThumbnailLoaded());
    // The panel turns to the page of what the project uses when it shows, so each picture
    // has a project of its own.
    const auto page = [](Project project, bool error, bool chosen = false) {
        // Held by shared_ptr, so every copy of the factory keeps the same fixture alive.
        auto fixture = std::make_shared<test::EditorFixture>(std::move(project));
        if (chosen) {
            // A file in the model's folder named like one of the panel's own copies, set straight
            // on the project.
            const auto picture = makeImage(fixture->folder / "background-1A2B3C.png");
            fixture->model->update(std::nullopt, [&](Project& p) { p.wallpaper = picture.string(); });
        }
        return [fixture, error, chosen]() -> std::unique_ptr<QWidget> {
            auto holder = std::make_unique<QWidget>();
            auto* column = new QVBoxLayout(holder.get());
            column->setContentsMargins(20, 20, 20, 20);
            auto* panel = new BackgroundPanel(fixture->model);
            column->addWidget(panel);
            column->addStretch(1);
            if (chosen) {
                EXPECT_TRUE(QTest::qWaitFor([panel] { return panel->imagePage()->tile()->showsPreview(); }, waitMs));
            }
            if (error) {
                // A text file, so use() ends in the error message for the error picture.
                std::ofstream(fixture->folder / "notes.txt") << "not a picture";
                panel->imagePage()->use(fixture->folder / "notes.txt");
                EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->imagePage()->isCopying(); }, waitMs));
            }
            return holder;
        };
    };
    const Project gradient = with([](Project& p) { p.wallpaperPreset.reset(); p.backdrop = "aurora"; });
    const Project color = with([](Project& p) { p.wallpaperPreset.reset(); p.solidColor = "#312E81"; p.backgroundBlur = 24; });
    // The path does not exist, so the image page shows without a preview.
    const Project image = with([](Project& p) { p.wallpaperPreset.reset(); p.wallpaper = "/nowhere/gone.png"; });
    test::renderSnapshotCases(QStringLiteral("Inspector"),
                              {
                                  {QStringLiteral("background-wallpaper"), {318, 760}, page(Project{}, false)},
                                  {QStringLiteral("background-gradient"), {318, 760}, page(gradient, false)},
                                  {QStringLiteral("background-color"), {318, 760}, page(color, false)},
                                  {QStringLiteral("background-image"), {318, 760}, page(image, false)},
                                  {QStringLiteral("background-image-error"), {318, 760}, page(image, true)},
                                  {QStringLiteral("background-image-chosen"), {318, 760}, page(image, false, true)},
                              });
}

} // namespace
} // namespace vi::ui
