#include "RecordCore/Session/Library.h"

#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"

#include <QDir>
#include <QStandardPaths>
#include <QTransform>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace vi::Library {

namespace {

namespace fs = std::filesystem;

constexpr const char* videoName = "recording.mp4";

// More recordings than anyone starts within one second; past it the start fails rather than
// searching without end (or writing into a recording that has the name already).
constexpr int mostFoldersPerName = 1000;

// How far before a short video's end its last frame is looked for.
constexpr double lastFrameSearch = 0.5;

std::optional<Recording::Date> birthTime(int directory, const char* name) {
    struct statx status {};
    if (statx(directory, name, AT_STATX_DONT_SYNC, STATX_BTIME, &status) != 0 || !(status.stx_mask & STATX_BTIME)) {
        return std::nullopt;
    }
    return Recording::Date(std::chrono::seconds(status.stx_btime.tv_sec)) +
           std::chrono::duration_cast<Recording::Date::duration>(std::chrono::nanoseconds(status.stx_btime.tv_nsec));
}

Recording::Date dateOf(int directory, const std::string& name, BirthTimes birthTimes = BirthTimes::used) {
    if (auto born = birthTimes == BirthTimes::used ? birthTime(directory, name.c_str()) : std::nullopt) {
        return *born;
    }
    return dateInFolderName(name).value_or(Recording::distantPast);
}

bool exists(int directory, const std::string& relative) {
    struct statx status {};
    return statx(directory, relative.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE, &status) == 0;
}

// The video's frame showing at `time`, or its last frame when it is shorter.
std::optional<media::VideoFrame> frameShowingAt(const media::Asset& asset, double time,
                                                const std::function<bool()>& cancelled) {
    media::VideoReaderOptions options;
    options.start = time;
    {
        media::VideoTrackReader reader(asset, options);
        if (cancelled) {
            reader.setInterruption(cancelled);
        }
        if (auto frame = reader.next()) {
            return frame;
        }
    }
    options.start = std::max(0.0, asset.videoTracks().front().duration.seconds() - lastFrameSearch);
    media::VideoTrackReader reader(asset, options);
    std::optional<media::VideoFrame> last;
    while (auto frame = reader.next()) {
        if (cancelled && cancelled()) {
            return std::nullopt;
        }
        last = std::move(frame);
    }
    return last;
}

// The largest size of the picture's aspect that fits the thumbnail's box.
QSize fitted(int width, int height) {
    const double scale = std::min(static_cast<double>(thumbnailWidth) / width,
                                  static_cast<double>(thumbnailHeight) / height);
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

} // namespace

fs::path root() {
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    fs::path folder = videos.isEmpty() ? fs::path(QDir::homePath().toStdString()) / "Videos" : fs::path(videos.toStdString());
    folder /= "Vavod Idiriz";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

std::string folderName(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    // Only numeric fields: the result is the same in every locale.
    std::strftime(name, sizeof name, "Recording %Y-%m-%d at %H.%M.%S", &local);
    return name;
}

std::optional<Recording::Date> dateInFolderName(const std::string& name) {
    std::tm local{};
    int consumed = 0;
    if (std::sscanf(name.c_str(), "Recording %4d-%2d-%2d at %2d.%2d.%2d%n", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != std::string_view("Recording 2025-03-03 at 14.05.09").size()) {
        return std::nullopt;
    }
    // What follows may only be the " 2", " 3" … that keeps a name from being used twice.
    const std::string rest = name.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty() && (rest.size() < 2 || rest[0] != ' ' ||
                          !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
        return std::nullopt;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

fs::path newFolder() { return newFolder(root(), std::chrono::system_clock::now()); }

fs::path newFolder(const fs::path& libraryRoot, std::chrono::system_clock::time_point now) {
    std::error_code error;
    fs::create_directories(libraryRoot, error);
    const std::string base = folderName(now);
    for (int number = 1; number <= mostFoldersPerName; ++number) {
        const fs::path folder = libraryRoot / (number == 1 ? base : base + " " + std::to_string(number));
        // mkdir, not "make if missing": an existing folder belongs to another recording.
        if (::mkdir(folder.c_str(), 0755) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            throw fs::filesystem_error("Could not make the recording's folder", folder,
                                       std::error_code(errno, std::generic_category()));
        }
    }
    throw fs::filesystem_error("Could not make the recording's folder: every name for this second is taken",
                               libraryRoot / base, std::make_error_code(std::errc::file_exists));
}

std::vector<Recording> recordings() { return recordings(root()); }

std::vector<Recording> recordings(const fs::path& libraryRoot, BirthTimes birthTimes) {
    std::vector<Recording> found;
    DIR* listing = ::opendir(libraryRoot.c_str());
    if (listing == nullptr) {
        return found;
    }
    const int directory = ::dirfd(listing);
    // Paths are joined as text: this runs on the GUI thread for every entry of the library.
    const std::string base = (libraryRoot / "").string();
    std::string video;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // A plain file (or other non-folder the file system names as such) holds no recording.
        const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        if (name == "." || name == ".." || !maybeFolder) {
            continue;
        }
        video.assign(name).append("/").append(videoName);
        if (!exists(directory, video)) {
            continue;
        }
        found.push_back({fs::path(base + name), fs::path(base + video), dateOf(directory, name, birthTimes)});
    }
    ::closedir(listing);
    std::stable_sort(found.begin(), found.end(), [](const Recording& a, const Recording& b) { return a.date > b.date; });
    return found;
}

std::optional<Recording> recordingOf(const fs::path& libraryRoot, const fs::path& video) {
    std::error_code error;
    // As named (a folder of the library may be a link to elsewhere), then with every link
    // resolved; either must be the very file named.
    const fs::path named = fs::absolute(video, error).lexically_normal();
    const fs::path resolved = fs::canonical(video, error);
    for (const fs::path& file : {named, resolved}) {
        if (file.filename() != videoName || !fs::equivalent(file, video, error)) continue;
        const fs::path folder = file.parent_path();
        if (!fs::equivalent(folder.parent_path(), libraryRoot, error)) continue;
        const std::string name = folder.filename().string();
        const int directory = ::open(libraryRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const Recording::Date date = directory >= 0 ? dateOf(directory, name)
                                                    : dateInFolderName(name).value_or(Recording::distantPast);
        if (directory >= 0) ::close(directory);
        return Recording{libraryRoot / name, libraryRoot / name / videoName, date};
    }
    return std::nullopt;
}

std::optional<QImage> thumbnail(const fs::path& video, const std::function<bool()>& cancelled) {
    try {
        const media::Asset asset = media::Asset::open(video);
        const auto frame = frameShowingAt(asset, thumbnailTime, cancelled);
        if (!frame || (cancelled && cancelled())) {
            return std::nullopt;
        }
        const media::PixelBuffer& picture = frame->picture;
        const QImage stored(picture.data(0), picture.width(), picture.height(), picture.stride(0),
                            QImage::Format_ARGB32_Premultiplied);
        const int rotation = asset.videoTracks().front().rotation;
        const bool quarterTurn = rotation == 90 || rotation == 270;
        // Scaled while still stored, so the turn moves only the small picture.
        const QSize size = quarterTurn ? fitted(picture.height(), picture.width()).transposed()
                                 : fitted(picture.width(), picture.height());
        // The frame's memory goes back to its pool when the reader ends: the still must own its
        // pixels, and scaled() hands back the very same image when the size does not change.
        QImage small = size == stored.size() ? stored.copy()
                                             : stored.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (rotation != 0) {
            small = small.transformed(QTransform().rotate(rotation));
        }
        return small;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

double duration(const fs::path& video) {
    try {
        const double seconds = media::Asset::open(video).durationSeconds();
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace vi::Library
