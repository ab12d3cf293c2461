/*
 * Builds the diagnostic log's lines for an export's start, for each file written and for a cancel.
 * Small helpers pluralise counts and print doubles with printf formats.
 */
#include "RecordCore/Export/ExportLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vi::ExportLog {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// snprintf cuts text longer than 32 characters instead of overflowing. For example, %g of 60 gives
// "60" and %.0f of 1920.4 gives "1920".
std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string started(const std::vector<OutputFormat>& formats, double scale, double fps,
                    const std::filesystem::path& folder) {
    std::string line = "export: " + count(formats.size(), "video", "videos") + " at " + number("%g", fps) +
                       " fps into \"" + folder.string() + "\":";
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const CanvasSize size = formats[i].canvas(scale);
        // The first format follows the colon with a space and later ones follow a comma, as in ":
        // 16:9 1920x1080, 1:1 1080x1080".
        line += (i == 0 ? " " : ", ") + std::string(formats[i].rawValue()) + " " + number("%.0f", size.width) + "x" +
                number("%.0f", size.height);
    }
    return line;
}

std::string wrote(const std::filesystem::path& file, const ExportStats& stats, std::uintmax_t bytes) {
    // A negative frame count is logged as 0 frames rather than wrapping to a huge size_t.
    return "export: wrote \"" + file.filename().string() + "\": " + count(std::size_t(std::max(stats.frames, 0)), "frame", "frames") +
           ", " + number("%.2f", stats.outputSeconds) + " s, " + std::to_string(bytes) + " bytes, in " +
           number("%.1f", stats.wallSeconds) + " s";
}

std::string cancelled(std::size_t written, std::size_t formats) {
    return "export: cancelled with " + std::to_string(written) + " of " + count(formats, "video", "videos") + " written";
}

} // namespace vi::ExportLog
