#include "RecordCore/Look/BackgroundImport.h"

#include "Platform/Desktop/RegularFile.h"
#include "RecordCore/Documents/Uuid.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>

namespace vi::BackgroundImport {

namespace {

constexpr std::size_t nameDigits = 6;
// Fresh names tried before giving up; a clash is already one in sixteen million.
constexpr int nameAttempts = 8;
constexpr std::size_t copyChunk = 1 << 16;

std::string errorText(int error) { return std::strerror(error); }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The whole of `from` into `to`; an error's text, or empty.
std::string copyAll(int from, int to) {
    std::array<char, copyChunk> buffer{};
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) {
            return {};
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errorText(errno);
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errorText(errno);
            }
            done += put;
        }
    }
}

// Why the file could not be opened as a regular file, in the user's words.
std::string openingProblem(const platform::RegularFile& opened) {
    switch (opened.problem()) {
    case platform::RegularFile::Problem::missing:
        return "the file is missing";
    case platform::RegularFile::Problem::notRegular:
        return "it is not a file";
    default:
        // The system's reason (a refused permission, a loop of links) is what the user can act on.
        return "the file cannot be read (" + errorText(opened.error()) + ")";
    }
}

// A short reason why Qt cannot use the opened file as an image, or empty when it can. Reads
// from where the descriptor stands, and leaves it wherever the reader stopped.
std::string imageProblem(int descriptor) {
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return "the file cannot be read";
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return reader.error() == QImageReader::FileNotFoundError ? "the file cannot be read"
                                                                  : "it is not an image this app can read";
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        return "its size cannot be read";
    }
    return {};
}

} // namespace

std::string copyName(const std::filesystem::path& source, const std::string& random) {
    std::string digits;
    for (char c : random) {
        if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (digits.size() == nameDigits) {
                break;
            }
        }
    }
    std::string extension = source.extension().string();
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    return "background-" + digits + "." + extension;
}

Result importImage(const std::filesystem::path& source, const std::filesystem::path& folder) {
    // Opened once, never waiting on a pipe or device given in a picture's place: what is copied
    // is the very file that was found to be an image.
    platform::RegularFile opened(source);
    if (!opened.isOpen()) {
        return {std::nullopt, openingProblem(opened)};
    }
    Descriptor from{opened.release()};
    if (const std::string problem = imageProblem(from.fd); !problem.empty()) {
        return {std::nullopt, problem};
    }
    if (::lseek(from.fd, 0, SEEK_SET) != 0) {
        return {std::nullopt, "the file cannot be read (" + errorText(errno) + ")"};
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const std::filesystem::path target = folder / copyName(source, Uuid::random().string());
        Descriptor to{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
        if (to.fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return {std::nullopt, "the copy cannot be made (" + errorText(errno) + ")"};
        }
        std::string failure = copyAll(from.fd, to.fd);
        if (failure.empty() && ::fsync(to.fd) != 0) {
            failure = errorText(errno);
        }
        if (!failure.empty()) {
            ::unlink(target.c_str());
            return {std::nullopt, "the copy failed (" + failure + ")"};
        }
        return {target, {}};
    }
    return {std::nullopt, "no free name was found for the copy"};
}

} // namespace vi::BackgroundImport
