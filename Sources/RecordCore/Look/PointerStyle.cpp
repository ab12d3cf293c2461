/*
 * Reads the project's cursor style and click effect together.
 */
#include "RecordCore/Look/PointerStyle.h"

namespace vi {

PointerStyle PointerStyle::of(const Project& project) { return {project.cursorStyle, project.clickEffect}; }

} // namespace vi
