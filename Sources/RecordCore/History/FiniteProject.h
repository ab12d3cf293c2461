#pragma once

#include "RecordCore/Documents/Project.h"

namespace vi {

// Whether every number the project holds is finite. An edit that leaves a NaN or an infinity
// behind is refused: a NaN never equals itself, which defeats the editor's no-change test, and
// the document cannot be written with one.
bool isFinite(const Project& project);

} // namespace vi
