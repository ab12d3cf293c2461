/*
 * Installs a staged update at quit and, when a restart was requested and the install succeeded,
 * replaces the process with the program the controller names.
 */
#include "VavodIdiriz/Updates/InstallAtQuit.h"

#include "Platform/Desktop/Diag.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vi::app {

std::optional<std::filesystem::path> installUpdateAtQuit() {
    Updater& updater = Updater::shared();
    const auto* controller = updater.controller();
    // A relaunch needs both a controller that requested it and an installed outcome; any other
    // combination returns nothing.
    const bool relaunch = controller != nullptr && controller->relaunchRequested();
    const auto outcome = updater.installOnQuit();
    if (outcome.kind != platform::updates::InstallOutcome::Kind::installed || !relaunch) {
        return std::nullopt;
    }
    return controller->relaunchProgram();
}

void relaunchInto(const std::filesystem::path& program) {
    // The log is flushed first because execv replaces the process image and any unflushed output
    // would be lost.
    platform::Diag::flush();
    std::string path = program.string();
    // The new program receives only its own path as argv; none of the current arguments are passed
    // on.
    char* const arguments[] = {path.data(), nullptr};
    ::execv(path.c_str(), arguments);
    // Reached only when execv fails.
    platform::Diag::log("update: cannot start " + path + ": " + std::strerror(errno));
    platform::Diag::flush();
}

} // namespace vi::app
