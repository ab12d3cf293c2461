#include "RecordCore/Session/ProcessEnd.h"
#include "Support/Main/TestListing.h"
#include "Support/QtWarnings.h"
#include "VavodIdiriz/Theme/Fonts.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    vi::test::listTestsAndEndIfAsked(argc, argv);
    // Pictures and layouts must not depend on the machine: no desktop theme, a fixed font
    // resolution, the offscreen platform unless the suite asked for the X display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    setenv("QT_FONT_DPI", "96", 1);
    setenv("VI_RESOURCES", VI_TEST_RESOURCES_DIR, 0);
    vi::test::failOnQtWarnings();
    QApplication app(argc, argv);
    vi::ui::Fonts::registerFonts();
    vi::ui::Theme::installApplicationStyle();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the application does: the workers stop and the models they held go (with their
    // players' threads) before the application and the statics those threads use.
    vi::ProcessEnd::finish();
    return vi::test::withQtWarningsOutsideTests(result);
}
