#pragma once

#include <filesystem>

namespace vi::platform {

// The per-user base folders of the XDG base directory rules: an absolute path in the
// environment variable, else the default under $HOME. Nothing is created here.

// $XDG_DATA_HOME, default ~/.local/share: application data (the wallpaper cache).
std::filesystem::path xdgDataHome();

// $XDG_CONFIG_HOME, default ~/.config: settings.
std::filesystem::path xdgConfigHome();

// $XDG_STATE_HOME, default ~/.local/state: state that outlives a run but is no document (the log).
std::filesystem::path xdgStateHome();

} // namespace vi::platform
