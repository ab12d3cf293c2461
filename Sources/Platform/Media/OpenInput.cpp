#include "Platform/Media/OpenInput.h"

#include "Platform/Media/MediaError.h"

#include <cerrno>
#include <fstream>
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

// Whether the file's start is that of a container FFmpeg knows by its content alone (not by its
// name): such a file that does not open is one of ours cut short or damaged, not something else.
bool knownContainer(const std::filesystem::path& path)
{
    std::vector<unsigned char> start(probeBytes + AVPROBE_PADDING_SIZE, 0);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(probeBytes));
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = start.data();
    probe.buf_size = static_cast<int>(in.gcount());
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    return format != nullptr && score > AVPROBE_SCORE_EXTENSION;
}

} // namespace

InputFormat openInput(const std::filesystem::path& path)
{
    quietenFFmpegLog();
    checkFile(path);

    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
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
