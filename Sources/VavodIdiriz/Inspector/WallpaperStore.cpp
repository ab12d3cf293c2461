#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Desktop/ThreadPriority.h"

#include <QCoreApplication>

#include <pthread.h>

#include <optional>
#include <thread>

namespace vi::ui {

// The work's way back to its store. `store` is read and written on the GUI thread only: a
// store that goes while the work runs (a test's) clears it, and the calls still on their way
// find nothing.
struct WallpaperStore::Inbox {
    WallpaperStore* store = nullptr;

    static void post(const std::shared_ptr<Inbox>& inbox, std::function<void(WallpaperStore&)> call) {
        // Without an application the call would run here, off the GUI thread: the process is
        // ending and nobody looks any more.
        if (QCoreApplication::instance() == nullptr) {
            return;
        }
        platform::runOnGuiThread([inbox, call = std::move(call)] {
            if (inbox->store != nullptr) {
                call(*inbox->store);
            }
        });
    }

    static void work(const WallpaperSource& source, const std::shared_ptr<Inbox>& inbox) {
        pthread_setname_np(pthread_self(), "vi.wallpapers");
        platform::yieldToInterface();
        // Every thumbnail before any full-size file: the panel needs the small ones first.
        for (const std::string& id : source.ids) {
            if (platform::backgroundWorkStopping()) {
                post(inbox, [](WallpaperStore& store) { store.workEnded(); });
                return;
            }
            QImage thumb = source.readKept(id);
            if (thumb.isNull()) {
                post(inbox, [](WallpaperStore& store) { store.beganDrawing(); });
                thumb = source.draw ? source.draw(id) : QImage();
                if (!thumb.isNull()) {
                    source.keep(id, thumb);
                }
            }
            post(inbox, [id, thumb](WallpaperStore& store) { store.passed(id, thumb); });
        }
        post(inbox, [](WallpaperStore& store) { store.thumbPassEnded(); });
        for (const std::string& id : source.ids) {
            if (platform::backgroundWorkStopping()) {
                break;
            }
            if (source.fillCache) {
                source.fillCache(id);
            }
        }
        post(inbox, [](WallpaperStore& store) { store.workEnded(); });
    }
};

namespace {

std::optional<WallpaperSource>& sharedSource() {
    static std::optional<WallpaperSource> source;
    return source;
}

bool sharedMade = false;

} // namespace

WallpaperStore& WallpaperStore::shared() {
    // Never released: its work may still run while the process ends.
    static auto* const store = [] {
        sharedMade = true;
        return new WallpaperStore(sharedSource() ? *sharedSource() : WallpaperSource::builtIn());
    }();
    return *store;
}

bool WallpaperStore::prepareShared(WallpaperSource source) {
    if (sharedMade) {
        return false;
    }
    sharedSource() = std::move(source);
    return true;
}

WallpaperStore::WallpaperStore(WallpaperSource source, QObject* parent)
    : QObject(parent), source_(std::move(source)), inbox_(std::make_shared<Inbox>()) {
    inbox_->store = this;
}

WallpaperStore::~WallpaperStore() { inbox_->store = nullptr; }

void WallpaperStore::load() {
    if (started_) {
        return;
    }
    started_ = true;
    platform::runInBackground([source = source_, inbox = inbox_] {
        // On a thread of its own, so the lowered priority ends with it rather than staying on
        // a shared worker that later runs a preview build.
        std::thread thread([&] { Inbox::work(source, inbox); });
        thread.join();
    });
}

QString WallpaperStore::progressText() const {
    if (!drawing_ || thumbPassDone_) {
        return {};
    }
    return QStringLiteral("Preparing wallpapers… %1 of %2").arg(passedCount_).arg(total());
}

void WallpaperStore::beganDrawing() {
    if (!drawing_) {
        drawing_ = true;
        emit progressChanged();
    }
}

void WallpaperStore::passed(const std::string& id, const QImage& thumb) {
    ++passedCount_;
    if (!thumb.isNull()) {
        const QString key = QString::fromStdString(id);
        if (!thumbs_.contains(key)) {
            thumbs_.insert(key, thumb);
            emit thumbAdded(key);
        }
    }
    emit progressChanged();
}

void WallpaperStore::thumbPassEnded() {
    thumbPassDone_ = true;
    emit progressChanged();
}

void WallpaperStore::workEnded() {
    finished_ = true;
    emit finishedChanged();
}

} // namespace vi::ui
