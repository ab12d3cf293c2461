/*
 * Registers the interface font faces with Qt by scanning a list of candidate folders in order. A
 * process-wide map, keyed by canonical path and guarded by its own mutex, records each face file
 * Qt accepted along with the families Qt found in it. Asking for a file again returns those
 * recorded families and does not add the file a second time. FontRegistry keeps one flag per
 * family under its own mutex. Each registerFonts call retries only the families still missing, and
 * for each one it stops at the first place whose folder yields a face of that family.
 */
#include "Platform/Raster/FontRegistry.h"

#include "Platform/Desktop/XdgFolders.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

namespace vi::raster {

namespace {

// Every face file handed to Qt in this process, with the families Qt found in it, so that two
// registries (or a retry) never add the same file twice.
struct AddedFaces {
    std::mutex mutex;
    std::map<std::filesystem::path, QStringList> families;
};

AddedFaces& addedFaces() {
    static AddedFaces faces;
    return faces;
}

QStringList addFace(const std::filesystem::path& file) {
    std::error_code error;
    // Canonical form, so a relative path and an absolute one, or a path through a symlink, map to
    // the same key. When the path cannot be resolved, the path as given is the key.
    auto key = std::filesystem::weakly_canonical(file, error);
    if (error) {
        key = file;
    }
    AddedFaces& faces = addedFaces();
    // The lock is held across addApplicationFont, so two threads cannot both add the same file.
    const std::lock_guard lock(faces.mutex);
    if (const auto known = faces.families.find(key); known != faces.families.end()) {
        return known->second;
    }
    QStringList families;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    // A negative id means Qt rejected the file. Nothing is recorded, so a later call tries the
    // file again and it is not counted by facesAddedInProcess.
    if (id >= 0) {
        families = QFontDatabase::applicationFontFamilies(id);
        faces.families.emplace(key, families);
    }
    return families;
}

// Adds the faces of one family folder in name order; true when one of them is of the family.
bool addFamilyFolder(const std::filesystem::path& folder, InterfaceFamily family) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error_code overload, a folder that does not exist yields no entries and the
    // function returns false instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".ttf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    bool found = false;
    for (const auto& file : files) {
        // The call comes before `|| found`, so every file is still added after a match.
        // Short-circuiting would skip the family's remaining faces, such as its other weights.
        found = addFace(file).contains(QString::fromUtf8(familyName(family))) || found;
    }
    return found;
}

// The first place that holds the family wins, and the family's files in later places are never
// handed to Qt.
bool registerFamily(const std::vector<std::filesystem::path>& places, InterfaceFamily family) {
    for (const auto& place : places) {
        if (addFamilyFolder(place / familyFolder(family), family)) {
            return true;
        }
    }
    return false;
}

} // namespace

const char* familyName(InterfaceFamily family) {
    return family == InterfaceFamily::Words ? "Plus Jakarta Sans" : "JetBrains Mono";
}

const char* familyFolder(InterfaceFamily family) {
    return family == InterfaceFamily::Words ? "PlusJakartaSans" : "JetBrainsMono";
}

FontRegistry::FontRegistry(std::vector<std::filesystem::path> places) : places_(std::move(places)) {}

bool FontRegistry::registerFonts() {
    const std::lock_guard lock(mutex_);
    // Set before trying, so attempted() is true even when both families fail.
    attempted_ = true;
    // A family already registered is skipped, so a retry only works on what is missing.
    if (!words_) {
        words_ = registerFamily(places_, InterfaceFamily::Words);
    }
    if (!digits_) {
        digits_ = registerFamily(places_, InterfaceFamily::Digits);
    }
    return words_ && digits_;
}

bool FontRegistry::ready() const {
    const std::lock_guard lock(mutex_);
    return words_ && digits_;
}

bool FontRegistry::registered(InterfaceFamily family) const {
    const std::lock_guard lock(mutex_);
    return family == InterfaceFamily::Words ? words_ : digits_;
}

bool FontRegistry::attempted() const {
    const std::lock_guard lock(mutex_);
    return attempted_;
}

std::vector<std::filesystem::path> interfaceFontPlaces(const std::filesystem::path& resources) {
    std::filesystem::path development;
    // An empty value counts as unset.
    if (const char* configured = std::getenv("VI_FONTS_DIR"); configured != nullptr && *configured != '\0') {
        development = configured;
    } else {
        development = platform::xdgDataHome() / "vavod-idiriz-fonts";
    }
    return {resources / "Fonts", resources, development, systemFontsFolder};
}

std::size_t facesAddedInProcess() {
    AddedFaces& faces = addedFaces();
    const std::lock_guard lock(faces.mutex);
    return faces.families.size();
}

} // namespace vi::raster
