#include "RecordCore/Session/ProcessEnd.h"
#include "Support/Main/TestListing.h"
#include "Support/QtWarnings.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// The test main of suites that make widgets: as the plain one, with a QApplication, and a Qt
// warning fails the test it came in.
int main(int argc, char** argv) {
    vi::test::listTestsAndEndIfAsked(argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("VI_RESOURCES", VI_TEST_RESOURCES_DIR, 0);
    vi::test::failOnQtWarnings();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the application ends: no thread of a model outlives main.
    vi::ProcessEnd::finish();
    return vi::test::withQtWarningsOutsideTests(result);
}
