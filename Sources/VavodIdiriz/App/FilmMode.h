#pragma once

#include <QString>

namespace vi::app::Film {

// Whether the scripted film runs in this process: false from the start; the film sets it once
// at its start and nothing sets it back. While it is true the updater is never created.
bool active();
void markActive();

// The inspector section the film wants shown, as the section's stored name ("Background"
// until the film picks another). The editor reads it in place of "editor.section" while the
// film runs. GUI thread only.
QString section();
void setSection(const QString& section);

} // namespace vi::app::Film
