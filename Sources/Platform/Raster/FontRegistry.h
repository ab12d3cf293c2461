#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

namespace vi::raster {

// The two interface families and the folder each one's static TTF faces lie in.
enum class InterfaceFamily { Words, Digits };

const char* familyName(InterfaceFamily family);
const char* familyFolder(InterfaceFamily family);

// Registers the interface fonts with Qt from the first of several places that holds them.
// A family is looked for as <place>/<family folder>/*.ttf in each place in order; the first
// place with a face of that family wins. A call after a partial failure tries the missing
// family again, and a face file is never handed to Qt twice in the process.
class FontRegistry {
public:
    explicit FontRegistry(std::vector<std::filesystem::path> places);

    // Tries every family not registered yet; true when both are registered afterwards.
    // Needs a QGuiApplication.
    bool registerFonts();

    // Both families registered: only then do the interface fonts replace the system font.
    bool ready() const;
    bool registered(InterfaceFamily family) const;
    bool attempted() const;

private:
    const std::vector<std::filesystem::path> places_;
    mutable std::mutex mutex_;
    bool attempted_ = false;
    bool words_ = false;
    bool digits_ = false;
};

// The folder scripts/setup fills when run as root, shared by every user of the machine.
inline const std::filesystem::path systemFontsFolder{"/usr/local/share/vavod-idiriz-fonts"};

// Where the application looks, in order: <resources>/Fonts, <resources>, and for a build whose
// resources lack the fonts the folders scripts/setup fills: the user's ($VI_FONTS_DIR, default
// $XDG_DATA_HOME/vavod-idiriz-fonts), then the machine's.
std::vector<std::filesystem::path> interfaceFontPlaces(const std::filesystem::path& resources);

// How many face files this process has handed to Qt, over all registries.
std::size_t facesAddedInProcess();

} // namespace vi::raster
