/*
 * Puts a recording folder's project back from the copies an interrupted film left. keptNumber
 * reads the copy names and keptCopies orders them by number, so the lowest number is the earliest.
 * restore sets aside every later copy, then whatever stands at the project's name, then renames
 * the earliest into place. Each step is reported in `diagnostics`, and the first failure stops the
 * rest. notice turns a Restored into the text the user sees.
 */
#include "RecordCore/Editor/InterruptedFilm.h"

#include "Platform/Desktop/SetAside.h"
#include "RecordCore/History/Autosave.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <system_error>

namespace vi::InterruptedFilm {
namespace {

namespace fs = std::filesystem;

// The number of a kept copy's name: 1 for "project.before-film.json", n for
// "project.before-film.<n>.json"; none for any other name.
std::optional<int> keptNumber(const std::string& name) {
    // With "project.before-film.3.json", `first` points at "3" and `last` at ".json", so the
    // result is 3.
    const std::string stem = keptStem;
    const std::string extension = ".json";
    if (name == stem + extension) return 1;
    // The length test requires at least one character between the stem's dot and the extension, so
    // "project.before-film..json" is refused before parsing.
    if (name.size() <= stem.size() + 1 + extension.size() || name.rfind(stem + ".", 0) != 0 ||
        !name.ends_with(extension))
        return std::nullopt;
    const char* first = name.data() + stem.size() + 1;
    const char* last = name.data() + name.size() - extension.size();
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // The whole span must be digits, with no leading zero, and at least 2. So ".02.json",
    // ".1.json", ".3x.json" and a number too large for int are all refused, and each copy has one
    // name per number.
    if (error != std::errc() || end != last || number < 2 || *first == '0') return std::nullopt;
    return number;
}

// The kept copies in `folder`, earliest first.
std::map<int, fs::path> keptCopies(const fs::path& folder) {
    // The map is ordered by number, so begin() is the earliest copy and the rest follow in run
    // order.
    std::map<int, fs::path> copies;
    std::error_code error;
    // A folder that is missing or cannot be read ends the walk with what was found so far, which
    // is nothing when it fails at the start.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (const auto number = keptNumber(entry->path().filename().string())) copies[*number] = entry->path();
    }
    return copies;
}

// The system's text for the current errno, read right after the step that failed.
std::string reason() { return std::strerror(errno); }

} // namespace

std::optional<Restored> restore(const fs::path& folder, std::vector<std::string>& diagnostics) {
    const auto copies = keptCopies(folder);
    if (copies.empty()) return std::nullopt;
    const fs::path earliest = copies.begin()->second;
    Restored restored;
    restored.project = folder / Autosave::fileName;
    // The later copies go first: while the earliest is still there, a run stopped at any step
    // here finds it the earliest again.
    for (auto copy = std::next(copies.begin()); copy != copies.end(); ++copy) {
        // The paths that were set aside are gathered for the final log line and for the caller.
        const auto kept = platform::setAside(copy->second);
        if (!kept) {
            diagnostics.push_back("editor: could not set aside " + copy->second.string() + " that an interrupted film left: " + reason());
            return std::nullopt;
        }
        restored.laterCopies.push_back(*kept);
    }
    std::error_code error;
    // symlink_status counts a dangling link at the project's name as present, so that link is set
    // aside too instead of blocking the rename.
    if (fs::exists(fs::symlink_status(restored.project, error))) {
        restored.replaced = platform::setAside(restored.project);
        if (!restored.replaced) {
            diagnostics.push_back("editor: could not set aside " + restored.project.string() +
                                  " to put back the project an interrupted film kept: " + reason());
            return std::nullopt;
        }
    }
    // The rename is refused if something now stands at the project's name, so nothing there is
    // overwritten.
    if (!platform::renameWithoutReplacing(earliest, restored.project)) {
        diagnostics.push_back("editor: could not put back " + earliest.string() + " that an interrupted film kept: " + reason());
        return std::nullopt;
    }
    std::string line = "editor: put back " + earliest.string() + " that an interrupted film kept";
    if (restored.replaced) line += "; the project in its place was kept as " + restored.replaced->string();
    for (const auto& copy : restored.laterCopies) line += "; a later run's copy was kept as " + copy.string();
    diagnostics.push_back(line);
    return restored;
}

// The replaced path is added only when there was a project to set aside; otherwise the text is
// restoredNotice alone.
std::string notice(const Restored& restored) {
    std::string text = restoredNotice;
    if (restored.replaced) text += replacedNotice + restored.replaced->string();
    return text;
}

} // namespace vi::InterruptedFilm
