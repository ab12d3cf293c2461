#pragma once

#include "RecordCore/Session/Recording.h"

#include <QImage>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vi::Library {

// The library's root: "Vavod Idiriz" in the user's videos folder (XDG_VIDEOS_DIR, usually
// ~/Videos). Made, with any missing parents, on every read; a failure is ignored.
std::filesystem::path root();

// Makes a new recording folder under the root, named "Recording yyyy-MM-dd at HH.mm.ss" after
// the local time (C locale, Gregorian calendar), and returns it. A folder of that name that
// exists already is never handed out again: " 2", " 3" … is added to the name, so a start within
// the same second (or an hour repeated after a clock change) never writes into another
// recording. Throws std::filesystem::filesystem_error when no folder could be made (the root
// cannot hold one, or every name for that second is taken), so nothing is written elsewhere.
std::filesystem::path newFolder();
std::filesystem::path newFolder(const std::filesystem::path& root, std::chrono::system_clock::time_point now);

// The folders under the root that hold "recording.mp4", newest first by creation date; equal
// dates keep the file system's listing order. A folder's creation date is its birth time, else
// (on file systems that keep none) the time in its name when newFolder() made the name, else
// the distant past. An unlistable root gives an empty list.
// Whether birth times are read: ignored, every date comes from the folder's name, as on a file
// system that keeps none.
enum class BirthTimes { used, ignored };

std::vector<Recording> recordings();
std::vector<Recording> recordings(const std::filesystem::path& root, BirthTimes birthTimes = BirthTimes::used);

// The recording of the library whose "recording.mp4" `video` is, as recordings() lists it,
// whatever path names the video (relative, through a link, with "..", or by way of a link in the
// library); none for any other file.
std::optional<Recording> recordingOf(const std::filesystem::path& root, const std::filesystem::path& video);

// The folder name newFolder() gives for a moment, and the moment a name of that form stands for.
std::string folderName(std::chrono::system_clock::time_point time);
std::optional<Recording::Date> dateInFolderName(const std::string& name);

// The largest thumbnail; a picture is fitted inside with its aspect kept.
inline constexpr int thumbnailWidth = 320;
inline constexpr int thumbnailHeight = 200;

// The still a thumbnail shows, from the frame showing at this time (the last frame of a
// shorter video).
inline constexpr double thumbnailTime = 1.0;

// The frame showing at one second, upright, fitted into 320×200; none on any failure.
// Decodes: call it off the GUI thread. `cancelled`, asked while decoding, gives up early.
std::optional<QImage> thumbnail(const std::filesystem::path& video, const std::function<bool()>& cancelled = {});

// The video's duration in seconds; 0 on any failure. Opens the file: off the GUI thread.
double duration(const std::filesystem::path& video);

} // namespace vi::Library
