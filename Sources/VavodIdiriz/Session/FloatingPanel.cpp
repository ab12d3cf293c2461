#include "VavodIdiriz/Session/FloatingPanel.h"

#include "RecordCore/Session/PanelPlacement.h"
#include "VavodIdiriz/Session/QtX11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <xcb/xcb.h>

namespace vi::ui {

namespace {

// Every desktop, as the window manager reads _NET_WM_DESKTOP.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

} // namespace

FloatingPanel::FloatingPanel(QSize size, QWidget* content, const QRegion& shape) : content_(content) {
    // Outside the window manager's care: managers that focus the window under the pointer ignore a
    // window's wish never to take the keyboard, and would take it from the application the user is
    // working in as the pointer crosses the panel.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    content_->setFixedSize(size);
    layout->addWidget(content_);
    // Without a compositing manager a translucent corner paints black: the window takes the shape.
    setMask(shape);
    // No manager keeps an unmanaged window above the others: it raises itself again now and then.
    raiser_.setInterval(raiseIntervalMs);
    connect(&raiser_, &QTimer::timeout, this, [this] { raise(); });
}

void FloatingPanel::show(QScreen* screen, std::optional<double> topOffset, std::optional<double> bottomOffset) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    move(panelOrigin(screen->availableGeometry(), size(), topOffset, bottomOffset));
    winId(); // the native window exists from here on, so its properties can be set before it maps
    markAboveEverything();
    QWidget::show();
    raise();
    raiser_.start();
}

void FloatingPanel::markAboveEverything() {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) return;
    const auto window = static_cast<xcb_window_t>(winId());
    const xcb_atom_t states[] = {
        internAtom(connection, "_NET_WM_STATE_ABOVE"), internAtom(connection, "_NET_WM_STATE_STICKY"),
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 4, states);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection);
}

} // namespace vi::ui
