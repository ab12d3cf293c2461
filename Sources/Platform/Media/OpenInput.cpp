#include "Platform/Media/OpenInput.h"

#include "Platform/Desktop/RegularFile.h"
#include "Platform/Media/FileReading.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/WholeBoxes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace vi::media::detail {

namespace {

// How much of a file's start the container probe looks at: every container we read names
// itself in its first few hundred bytes.
constexpr std::size_t probeBytes = 4096;

void checkFile(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        throw MediaError(MediaErrorKind::openFailed, "it does not exist", "no such file", Unreadable::missing);
    if (std::filesystem::is_directory(status))
        throw MediaError(MediaErrorKind::openFailed, "it is a folder, not a file", "a directory", Unreadable::notVideo);
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) == 0 && !error)
        throw MediaError(MediaErrorKind::openFailed, "the file is empty", "0 bytes", Unreadable::empty);
}

// A descriptor of the file opened for reading, or why it cannot be read: only a regular file is
// opened, so a pipe or a device in a recording's place never keeps a reader waiting.
int openFile(const std::filesystem::path& path)
{
    platform::RegularFile file(path);
    switch (file.problem()) {
    case platform::RegularFile::Problem::none: return file.release();
    case platform::RegularFile::Problem::missing:
        throw MediaError(MediaErrorKind::openFailed, "it does not exist", "no such file", Unreadable::missing);
    case platform::RegularFile::Problem::noPermission:
        throw MediaError(MediaErrorKind::openFailed, "it cannot be read", std::strerror(file.error()),
                         Unreadable::noPermission);
    case platform::RegularFile::Problem::notRegular:
        throw MediaError(MediaErrorKind::openFailed, "it is not a file that can be read",
                         "not a regular file (a pipe, device or socket)", Unreadable::notVideo);
    case platform::RegularFile::Problem::unreadable: break;
    }
    throw MediaError(MediaErrorKind::openFailed, "it cannot be read", std::strerror(file.error()));
}

// Whether the file's start is that of a container FFmpeg knows by its content alone (not by its
// name): such a file that does not open is one of ours cut short or damaged, not something else.
bool knownContainer(const std::filesystem::path& path)
{
    const platform::RegularFile file(path);
    std::vector<unsigned char> start(probeBytes + AVPROBE_PADDING_SIZE, 0);
    const ssize_t got = file.isOpen() ? ::pread(file.descriptor(), start.data(), probeBytes, 0) : -1;
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = start.data();
    probe.buf_size = static_cast<int>(std::max<ssize_t>(got, 0));
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    return format != nullptr && score > AVPROBE_SCORE_EXTENSION;
}

// FFmpeg's opening of the file, read as ending after `readableBytes` when given; FFmpeg's result,
// with `opened` set on success.
int openFormat(const std::filesystem::path& path, std::optional<std::int64_t> readableBytes, AVFormatContext** opened)
{
    // FFmpeg reads what was opened and checked; the path still names the file for its probe.
    AVIOContext* reading = readingContext(openFile(path), readableBytes);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        closeReadingContext(reading);
        throw std::bad_alloc();
    }
    raw->pb = reading;
    const int result = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        closeReadingContext(reading); // a failed opening frees the format, never the reading
        return result;
    }
    *opened = raw;
    return result;
}

std::optional<std::int64_t> endOfWholeBoxesIn(const std::filesystem::path& path)
{
    const platform::RegularFile file(path);
    return file.isOpen() ? endOfWholeBoxes(file.descriptor()) : std::nullopt;
}

} // namespace

InputFormat openInput(const std::filesystem::path& path)
{
    quietenFFmpegLog();
    checkFile(path);

    AVFormatContext* raw = nullptr;
    int result = openFormat(path, std::nullopt, &raw);
    if (result < 0 && result != AVERROR(EACCES) && result != AVERROR(EPERM) && result != AVERROR(EIO)) {
        // FFmpeg refuses a whole MP4 whose last fragment was cut off within its header, as a full
        // disk or a crash leaves a recording: what comes before that fragment is the recording.
        if (const auto wholeBytes = endOfWholeBoxesIn(path); wholeBytes && openFormat(path, wholeBytes, &raw) >= 0)
            result = 0;
    }
    if (result < 0) {
        // The caller names the file: the detail says only what FFmpeg found.
        const std::string detail = ffmpegDetail("avformat_open_input", result);
        if (result == AVERROR(EACCES) || result == AVERROR(EPERM))
            throw MediaError(MediaErrorKind::openFailed, "it cannot be read", detail, Unreadable::noPermission);
        if (result == AVERROR(EIO))
            throw MediaError(MediaErrorKind::openFailed, "it cannot be read", detail);
        if (knownContainer(path))
            throw MediaError(MediaErrorKind::openFailed, "it is damaged", detail, Unreadable::cutShort);
        throw MediaError(MediaErrorKind::openFailed, "it is not a video or sound file that can be read", detail,
                         Unreadable::notVideo);
    }
    InputFormat format(raw);
    result = avformat_find_stream_info(format.get(), nullptr);
    if (result < 0)
        throw MediaError(MediaErrorKind::openFailed, "it is damaged",
                         ffmpegDetail("avformat_find_stream_info", result), Unreadable::cutShort);
    return format;
}

} // namespace vi::media::detail
