/*
 * Turns the outcome of registering the global record key into a log line and, when another program
 * holds the key, into a warning dialog shown at most once per process. A key that registered
 * produces neither.
 */
#include "VavodIdiriz/App/HotKeyNotice.h"

#include "Platform/Desktop/Diag.h"

#include <QMessageBox>

namespace vi::app {

QString hotKeyTakenMessage() {
    return QStringLiteral("%1 is used by another program, so it can't start or stop recordings. Free it there and "
                          "restart Vavod Idiriz.")
        .arg(QString::fromUtf8(HotKey::hint));
}

void noteHotKeyRegistration(HotKey::Registration registration, QWidget* parent) {
    // Function-local static, so the dialog appears once per launch even if a taken registration is
    // reported again. The log line is still written every time.
    static bool told = false;
    switch (registration) {
    case HotKey::Registration::active: return;
    case HotKey::Registration::noDisplay:
        platform::Diag::log(std::string("hotkey: no X display, so ") + HotKey::hint + " is not available");
        return;
    case HotKey::Registration::taken:
        platform::Diag::log(std::string("hotkey: ") + HotKey::hint + " is taken by another program");
        if (told) {
            return;
        }
        told = true;
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"), hotKeyTakenMessage(),
                                    QMessageBox::Ok, parent);
        box->setObjectName(QStringLiteral("hotKeyTaken"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
}

} // namespace vi::app
