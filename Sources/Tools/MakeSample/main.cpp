// make-sample: writes the sample recording the application offers to people who have none yet.
// Usage: make-sample <output.mp4>. The same frames on every run.
#include "Platform/Raster/Fonts.h"
#include "SampleScript.h"
#include "SampleWriter.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace {

int make(const std::filesystem::path& output) {
    using namespace vi;
    raster::Fonts::registerInterfaceFonts();
    const std::filesystem::path partial = output.string() + ".partial";
    sample::writeSample(partial, 0, sample::duration);
    // Only a whole file takes the name: a build stopped halfway makes it again next time.
    std::filesystem::rename(partial, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-sample <output.mp4>\n", stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    try {
        return make(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-sample: %s\n", error.what());
        return 1;
    }
}
