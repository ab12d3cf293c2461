#include "VavodIdiriz/Tools/Snapshot.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/History/Autosave.h"
#include "VavodIdiriz/Entry/SnapshotRenderer.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/CropEditor.h"
#include "VavodIdiriz/Inspector/Panels/CursorPanel.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Tools/EditorLoading.h"
#include "VavodIdiriz/Tools/SnapshotHome.h"
#include "VavodIdiriz/Tools/SnapshotTimeline.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

namespace vi::app::Snapshot {

namespace {

// The home screen at the main window's usual size.
constexpr QSize homeSize{1320, 788};
// The timeline as the editor shows it, and its pictures of an edit without scrolling.
constexpr QSize timelineSize{948, 230};
constexpr QSize editedTimelineSize{948, 250};
// A block panel at the inspector's width and a height that holds all of it.
constexpr QSize zoomPanelSize{318, 600};
// A section's panel at the inspector's width, tall enough for the longest page.
constexpr QSize sectionPanelSize{318, 760};
constexpr int sectionPanelPadding = 20;
// The longest the wallpaper thumbnails may still take once the editor has settled.
constexpr int thumbnailsLimitMs = 2000;
// Time for the preview, the filmstrip and the thumbnails to arrive before a picture.
constexpr int settleMs = 2000;
// Time for the edit's replanning and preview rebuild.
constexpr int afterEditMs = 400;
// Where the playhead goes after the cuts, in source seconds (or the end of a shorter video).
constexpr double playheadSource = 50.0;
// The piece to select starts at the split at 45 s.
constexpr double pieceFrom = 44.0;
constexpr double pieceTo = 46.0;
// The recording could not be opened: the run made none of its pictures.
constexpr int failedStatus = 1;

void report(const std::string& line) { std::fprintf(stderr, "vavod-idiriz: --snapshot: %s\n", line.c_str()); }

void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Opens the recording with its project kept in `folder`; no input log is read.
std::shared_ptr<EditorModel> load(const std::filesystem::path& video, const std::filesystem::path& folder) {
    std::string error;
    auto editor = loadEditor(video, folder, std::nullopt, report, error);
    if (editor == nullptr) report("cannot open " + video.string() + ": " + error);
    return editor;
}

// The scripted edit: two cuts and two splits, in source seconds.
void makeCuts(EditorModel& editor) {
    editor.update(std::nullopt, [](Project& project) {
        project.cuts = {{20.0, 31.0}, {70.0, 76.0}};
        project.splits = {45.0, 58.0};
    });
    waitForPlan(editor);
}

void selectPieceAfterSplit(EditorModel& editor) {
    for (const TimeRange& piece : editor.project().pieces(editor.info().duration)) {
        if (piece.start >= pieceFrom && piece.start <= pieceTo) {
            editor.setSelection(EditorSelection::range(piece));
            return;
        }
    }
}

// panel-zoom.png: the panel of the first zoom block in effect, selected as a click would, when
// the recording has one; the selection is cleared again afterwards.
void saveZoomPanel(const std::shared_ptr<EditorModel>& editor, const std::filesystem::path& folder) {
    if (editor->zoomBlocks().empty()) {
        return;
    }
    const Uuid id = editor->zoomBlocks().front().id;
    editor->setSelection(EditorSelection::zoom(id));
    {
        ui::ZoomPanel panel(editor, id);
        save(folder, QStringLiteral("panel-zoom"), panel, zoomPanelSize);
    }
    editor->setSelection(EditorSelection::none());
}

// Runs the event loop until every wallpaper thumbnail is in or the time is up; a picture
// with a few flat tiles is better than none.
void waitForThumbnails() {
    const ui::WallpaperStore& store = ui::WallpaperStore::shared();
    const QDeadlineTimer deadline(thumbnailsLimitMs);
    while (store.thumbCount() < store.total() && !store.finished() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
}

// How long the Frame panel's still may take to arrive.
constexpr int stillLimitMs = 5000;

// A section's panel as the inspector lays it out: padded, from the top.
void saveSectionPanel(const QString& name, QWidget* panel, const std::filesystem::path& folder) {
    QWidget holder;
    auto* column = new QVBoxLayout(&holder);
    column->setContentsMargins(sectionPanelPadding, sectionPanelPadding, sectionPanelPadding, sectionPanelPadding);
    column->addWidget(panel);
    column->addStretch(1);
    save(folder, name, holder, sectionPanelSize);
}

// panel-frame.png once its still has arrived (or could not be read), and panel-cursor.png.
void saveFrameAndCursorPanels(const std::shared_ptr<EditorModel>& editor, const std::filesystem::path& folder) {
    auto* frame = new ui::FramePanel(editor);
    const QDeadlineTimer deadline(stillLimitMs);
    while (!frame->cropEditor()->property("snapshotReady").toBool() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    saveSectionPanel(QStringLiteral("panel-frame"), frame, folder);
    saveSectionPanel(QStringLiteral("panel-cursor"), new ui::CursorPanel(editor), folder);
}

} // namespace

namespace {

QString pngPath(const std::filesystem::path& folder, const QString& name) {
    return QString::fromStdString((folder / (name.toStdString() + ".png")).string());
}

// `view` at `size` over the ink fill, dark, at scale 1; none, with one line on standard error,
// when it cannot be drawn.
std::optional<QImage> picture(const std::filesystem::path& folder, const QString& name, QWidget& view, QSize size) {
    QString error;
    auto snapshot = ui::renderSnapshot(view, {size, ui::Appearance::Dark, 1.0}, &error);
    if (!snapshot) {
        report("cannot write " + pngPath(folder, name).toStdString() + ": " + error.toStdString());
        return std::nullopt;
    }
    return std::move(snapshot->image);
}

bool write(const std::filesystem::path& folder, const QString& name, const QImage& image) {
    QString error;
    const QString path = pngPath(folder, name);
    if (!ui::savePng(image, path, &error)) {
        report("cannot write " + path.toStdString() + ": " + error.toStdString());
        return false;
    }
    return true;
}

} // namespace

bool save(const std::filesystem::path& folder, const QString& name, QWidget& view, QSize size) {
    const auto image = picture(folder, name, view, size);
    return image && write(folder, name, *image);
}

int run(const ToolRequest& request) {
    const std::filesystem::path& folder = request.paths.at(0);
    const std::filesystem::path& video = request.paths.at(1);
    ui::Theme::installApplicationStyle();
    ui::Theme::setAppearance(ui::Appearance::Dark);

    // The home screen right after the start, drawn before the recording is opened but written
    // only once it has: a run that cannot open its recording leaves nothing behind.
    const QString homeName = QStringLiteral("home");
    Home home;
    const std::optional<QImage> homePicture = picture(folder, homeName, home.view(), homeSize);

    std::shared_ptr<EditorModel> editor = load(video, folder);
    if (editor == nullptr) {
        return failedStatus;
    }
    // Thumbnails only: the run lasts seconds and pictures no full-size wallpaper, while its end
    // would wait for a full-size one being drawn at low priority (tens of seconds on a busy
    // machine).
    ui::WallpaperSource thumbnails = ui::WallpaperSource::builtIn();
    thumbnails.fillCache = nullptr;
    ui::WallpaperStore::prepareShared(std::move(thumbnails));
    ui::WallpaperStore::shared().load();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (homePicture) write(folder, homeName, *homePicture);
    waitFor(settleMs);
    saveTimeline(editor, folder, QStringLiteral("timeline"), timelineSize, true);
    // The wallpaper thumbnails come with their store.
    waitFor(settleMs);
    waitForThumbnails();
    saveSectionPanel(QStringLiteral("panel-background"), new ui::BackgroundPanel(editor), folder);
    saveFrameAndCursorPanels(editor, folder);
    saveSectionPanel(QStringLiteral("panel-text"), new ui::TextPanel(editor), folder);
    saveSectionPanel(QStringLiteral("panel-auto"), new ui::AutoPanel(editor), folder);
    saveZoomPanel(editor, folder);
    makeCuts(*editor);
    editor->seek(editor->plan().outputTime(std::min(editor->info().duration, playheadSource)));
    waitFor(afterEditMs);
    saveTimeline(editor, folder, QStringLiteral("timeline-cuts"), editedTimelineSize, false);
    selectPieceAfterSplit(*editor);
    saveTimeline(editor, folder, QStringLiteral("timeline-piece"), editedTimelineSize, false);
    editor->update(std::nullopt, [](Project& project) {
        project.cuts = {};
        project.splits = {};
    });
    // The saved project ends without the scripted cuts before the process exits.
    editor->flushSave();
    Autosave::waitForWrites();
    release(std::move(editor));
    return 0;
}

} // namespace vi::app::Snapshot
