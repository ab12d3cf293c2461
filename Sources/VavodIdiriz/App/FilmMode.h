#pragma once

namespace vi::app::Film {

// Whether the scripted film runs in this process: false from the start; the film sets it once
// at its start and nothing sets it back. While it is true the updater is never created.
bool active();
void markActive();

} // namespace vi::app::Film
