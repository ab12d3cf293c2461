// make-sample: writes the sample recording the application offers to people who have none yet,
// or the film fixture, the same pictures as a whole recording folder. The same files on every run.
// Usage: make-sample <output.mp4>
//        make-sample --film-fixture <folder> [<seconds>]
//        make-sample --help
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
                              "       make-sample --film-fixture <folder> [<seconds>]\n"
                              "       make-sample --help\n";
constexpr std::string_view filmFixtureOption = "--film-fixture";
// A launch whose words cannot be understood ends so, as command-line programs have it.
constexpr int usageStatus = 2;

bool isHelp(std::string_view word) { return word == "--help" || word == "-h"; }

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
    for (int index = 1; index < argc; ++index) {
        if (isHelp(argv[index])) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    // An option of no meaning here is never taken for the name of the file to write.
    if (argc >= 2 && argv[1][0] == '-' && argv[1] != filmFixtureOption) {
        std::fprintf(stderr, "make-sample: unknown option '%s'\n", argv[1]);
        std::fputs(usage, stderr);
        return usageStatus;
    }
    const bool fixture = argc >= 2 && argv[1] == filmFixtureOption;
    std::optional<double> seconds = vi::sample::FilmFixture::defaultSeconds;
    if (fixture && argc == 4) seconds = fixtureSeconds(argv[3]);
    const bool understood = fixture ? (argc == 3 || argc == 4) && seconds : argc == 2;
    if (!understood) {
        std::fputs(usage, stderr);
        if (fixture && !seconds) std::fprintf(stderr, "%s\n", vi::sample::FilmFixture::lengthRule().c_str());
        return usageStatus;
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
