#pragma once

#include "RecordCore/Export/ExportOptions.h"
#include "RecordCore/Look/OutputFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The diagnostic log's lines of an export run, so a user's report tells what was asked for,
// what each file came to and how long it took.
namespace vi::ExportLog {

// `export: 2 videos at 60 fps into "<folder>": 16:9 1920x1080, 1:1 1080x1080`
std::string started(const std::vector<OutputFormat>& formats, double scale, double fps,
                    const std::filesystem::path& folder);

// `export: wrote "<file name>": 1200 frames, 20.00 s, 5432100 bytes, in 7.3 s`
std::string wrote(const std::filesystem::path& file, const ExportStats& stats, std::uintmax_t bytes);

// `export: cancelled with 1 of 3 videos written`
std::string cancelled(std::size_t written, std::size_t formats);

} // namespace vi::ExportLog
