#pragma once

#include <functional>

namespace vi {

// The application's global key, Ctrl+Alt+R: starts or stops a recording from any window.
// The first HotKey of the process grabs the key, and the grab lasts as long as the process;
// a later one only replaces the action. Every press calls the action on the GUI thread, on a
// turn of its event loop of its own. Make it on the GUI thread, with a QCoreApplication.
class HotKey {
public:
    enum class Registration {
        active,    // presses arrive
        taken,     // another program holds Ctrl+Alt+R
        noDisplay, // no X display (a Wayland session alone): no global key at all
    };

    // The combination as every hint in the interface writes it.
    static constexpr const char* hint = "Ctrl+Alt+R";

    explicit HotKey(std::function<void()> action);

    // How the one grab of the process went.
    static Registration registration();
};

} // namespace vi
