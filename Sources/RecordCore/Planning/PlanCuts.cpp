/*
 * Walks the segments in order; the first one holding the time decides whether it was cut.
 */
#include "RecordCore/Planning/PlanCuts.h"

namespace vi {

bool removedByCut(const Plan& plan, double source) {
    if (plan.segments.empty()) return false;
    for (const SpeedSegment& segment : plan.segments) {
        if (segment.start <= source && source < segment.end) return segment.reason == SpeedSegment::Reason::cut;
    }
    // Times outside every segment, NaN included, land here.
    return plan.segments.back().reason == SpeedSegment::Reason::cut;
}

} // namespace vi
