#include "VavodIdiriz/App/WindowedStart.h"

#include "Platform/Desktop/XDisplay.h"
#include "VavodIdiriz/App/Fonts.h"
#include "VavodIdiriz/App/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace vi::app {

int runWindowed(int& argc, char** argv) {
    // The global key, the capture and the window all live on X11; checked before Qt connects,
    // which would abort the process.
    if (!platform::xDisplayAnswers()) {
        std::fputs("Vavod Idiriz needs an X11 display (DISPLAY is not set or does not answer).\n", stderr);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setOrganizationName(QStringLiteral("Vavod Idiriz"));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::registerFonts();

    MainWindow window;
    window.show();
    return QApplication::exec();
}

} // namespace vi::app
