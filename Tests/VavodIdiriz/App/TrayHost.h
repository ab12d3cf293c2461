#pragma once

// An XEmbed tray in a panel at the top of the screen, as a desktop without one of its own gets.
#include "Support/X11TestWindow.h"

#include <QProcess>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace vi::test {

class TrayHost {
public:
    TrayHost() {
        process_.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                                  "--width", "200", "--heighttype", "pixel", "--height", "32"});
    }
    ~TrayHost() {
        process_.kill();
        process_.waitForFinished();
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Running and holding the screen's tray selection within `timeout`: until trayer takes it, an
    // application that looks for a tray finds none.
    bool started(std::chrono::milliseconds timeout) {
        return process_.waitForStarted() && waitUntil([] { return trayOwned(); }, timeout);
    }

private:
    static bool trayOwned() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        const std::string name = "_NET_SYSTEM_TRAY_S0";
        bool owned = false;
        if (auto* atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr)) {
            if (auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                                             nullptr)) {
                owned = owner->owner != XCB_WINDOW_NONE;
                std::free(owner);
            }
            std::free(atom);
        }
        xcb_disconnect(connection);
        return owned;
    }

    QProcess process_;
};

} // namespace vi::test
