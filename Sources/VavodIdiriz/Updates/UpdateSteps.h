#pragma once

#include "Platform/Updates/UpdateUserDriver.h"
#include "VavodIdiriz/Updates/UpdateDialog.h"

#include <cstdint>

namespace vi::app::UpdateSteps {

using Answer = std::function<void(platform::updates::UpdateChoice)>;

// What the update window shows at each step, with our texts. `version` and `current` are
// versions for people ("1.1").

// "Vavod Idiriz 1.1 is available. You have 1.0." with "Later" and "Install Update".
UpdateDialog::Step found(const QString& version, const QString& current, Answer answer);
// "Downloading Vavod Idiriz 1.1…", the track, "12.4 MB of 48.0 MB" and "Cancel" (also Escape).
UpdateDialog::Step downloading(const QString& version, std::uint64_t received, std::uint64_t expected,
                               std::function<void()> cancel);
// "Checking and unpacking the update…" over a busy track; nothing to press.
UpdateDialog::Step unpacking();
// "Vavod Idiriz 1.1 is ready to install." with "Install on Quit" and "Install and Restart".
UpdateDialog::Step ready(const QString& version, Answer answer);
// A message (nothing newer, an error) with "OK".
UpdateDialog::Step message(const QString& text, std::function<void()> done);

// "12.4 MB of 48.0 MB".
QString progressText(std::uint64_t received, std::uint64_t expected);
// The share of `expected` received; 0 while the length is unknown.
double progressFraction(std::uint64_t received, std::uint64_t expected);

} // namespace vi::app::UpdateSteps
