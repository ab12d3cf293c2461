/*
 * Installs a Qt message handler that first passes each message to the handler it replaced. It then
 * turns every warning or critical message that matches no allowed entry into a failure of the
 * running test. When no test is running, it only counts the message, and
 * withQtWarningsOutsideTests turns any such count into exit status 1.
 */
#include "Support/QtWarnings.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace vi::test {

namespace {

// An entry matches when its category is null or equal to the message's category, and when its text
// appears anywhere in the message.
struct Allowed {
    const char* category; // exact, or nullptr for any
    const char* text;     // a part of the message
    const char* reason;
};

// Only what a test platform says about itself, never what a view could avoid.
constexpr Allowed allowed[] = {
    {nullptr, "This plugin does not support propagateSizeHints()",
     "the offscreen platform has no window manager to pass a window's size limits to, and says so each time "
     "a layout sets them"},
    {nullptr, "This plugin does not support grabbing the keyboard",
     "the offscreen platform has no server to grab the keyboard from, which every menu asks for as it opens"},
    {"qt.core.qobject.connect", "systemTrayWindowChanged",
     "the offscreen platform's native interface lacks the signal by which Qt's own tray icon follows a tray "
     "(the xcb platform of the application has it)"},
    {nullptr, "occurs outside target window",
     "QTest's note that a test's pointer lies past the window's edge, as in a drag carried out of the window: "
     "the events still go to the window, as the X server's grab of a pressed button sends them"},
    {nullptr, "This plugin does not support raise()",
     "the offscreen platform keeps no stacking order of windows, which a menu or a dialog asks to top"},
};

// The first matching entry decides. An entry that names a category never matches a message that
// has no category.
bool isAllowed(const QMessageLogContext& context, const QString& message) {
    for (const Allowed& entry : allowed) {
        if (entry.category != nullptr && (context.category == nullptr || std::strcmp(entry.category, context.category) != 0))
            continue;
        if (message.contains(QLatin1String(entry.text))) return true;
    }
    return false;
}

QtMessageHandler qtHandler = nullptr;
// Atomic because the handler may run on any thread.
std::atomic<int> outside{0};

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qtHandler != nullptr) qtHandler(type, context, message);
    if ((type != QtWarningMsg && type != QtCriticalMsg) || isAllowed(context, message)) return;
    // Outside a test, ADD_FAILURE would have no test to fail, so the message is only counted.
    if (testing::UnitTest::GetInstance()->current_test_info() == nullptr) {
        ++outside;
        return;
    }
    ADD_FAILURE() << "Qt warned: \"" << message.toStdString() << "\" (category "
                  << (context.category != nullptr ? context.category : "none") << ")";
}

} // namespace

void failOnQtWarnings() { qtHandler = qInstallMessageHandler(&failOnWarning); }

int withQtWarningsOutsideTests(int testsResult) {
    // Zero such messages leaves the tests' own result unchanged.
    if (outside.load() == 0) return testsResult;
    std::fprintf(stderr, "Qt printed %d warnings outside the tests (above)\n", outside.load());
    return 1;
}

} // namespace vi::test
