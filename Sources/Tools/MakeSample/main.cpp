// make-sample: writes the sample recording the application offers to people who have none yet,
// or the film fixture, the same pictures as a whole recording folder. The same files on every run.
// Usage: make-sample <output.mp4>
//        make-sample --film-fixture <folder> [<seconds>]
#include "FilmFixture.h"
#include "Platform/Raster/Fonts.h"
#include "SampleScript.h"
#include "SampleWriter.h"

#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

constexpr const char* usage = "usage: make-sample <output.mp4>\n"
                              "       make-sample --film-fixture <folder> [<seconds>]\n";
constexpr std::string_view filmFixtureOption = "--film-fixture";

int makeSample(const std::filesystem::path& output) {
    using namespace vi;
    const std::filesystem::path partial = output.string() + ".partial";
    sample::writeSample(partial, 0, sample::duration);
    // Only a whole file takes the name: a build stopped halfway makes it again next time.
    std::filesystem::rename(partial, output);
    return 0;
}

// A length of the script the fixture can have, or none.
std::optional<double> fixtureSeconds(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!vi::sample::FilmFixture::canLast(seconds)) return std::nullopt;
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const bool fixture = argc >= 2 && argv[1] == filmFixtureOption;
    std::optional<double> seconds = vi::sample::FilmFixture::defaultSeconds;
    if (fixture && argc == 4) seconds = fixtureSeconds(argv[3]);
    const bool understood = fixture ? (argc == 3 || argc == 4) && seconds : argc == 2;
    if (!understood) {
        std::fputs(usage, stderr);
        if (fixture && !seconds) std::fprintf(stderr, "%s\n", vi::sample::FilmFixture::lengthRule().c_str());
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    try {
        vi::raster::Fonts::registerInterfaceFonts();
        if (fixture) {
            vi::sample::FilmFixture::write(argv[2], *seconds);
            return 0;
        }
        return makeSample(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-sample: %s\n", error.what());
        return 1;
    }
}
