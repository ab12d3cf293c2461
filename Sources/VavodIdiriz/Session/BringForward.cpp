#include "VavodIdiriz/Session/BringForward.h"

#include "VavodIdiriz/Session/QtX11.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace vi::ui {

namespace {

// The EWMH source indication of a request made for the user (a pager's, a task bar's).
constexpr std::uint32_t requestedByUser = 2;

// Qt asks for the activation as an application does, which a window manager may refuse: those
// that guard the focus weigh it against the user's last action in another application, and some
// honour only what the user asks for through them. Every caller acts on a command of the user's
// (a stop, a discard, a second launch), so the window is asked for as the user's own choice. The
// request follows the map request on the same connection, so the manager has the window in its
// care by the time it reads it.
void askToActivate(QWidget* window) {
    xcb_connection_t* connection = qtX11Connection();
    if (connection == nullptr || window->windowHandle() == nullptr) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = requestedByUser;
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// The last shown of the dialogs open over `window`, each raised above it on the way; null when none is.
QWidget* raiseMessagesOver(QWidget* window) {
    QWidget* answering = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || qobject_cast<QDialog*>(top) == nullptr) continue;
        if (top->parentWidget() == nullptr || top->parentWidget()->window() != window) continue;
        top->raise();
        answering = top;
    }
    return answering;
}

} // namespace

void bringForward(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // A message waiting for an answer keeps the keys: the window comes forward under it.
    QWidget* active = raiseMessagesOver(window);
    if (active == nullptr) active = window;
    // Qt's own request also covers a desktop without a window manager, where it sets the focus.
    active->activateWindow();
    askToActivate(active);
}

} // namespace vi::ui
