#pragma once

#include "RecordCore/Planning/Plan.h"

#include <string>

namespace vi::ui::timeline {

// What a trim or block-edge drag holds from its start: its key (also its undo label), the
// mapping of that moment's plan (so it stays put while every change replans) and two start
// values, which each drag chooses.
struct DragOrigin {
    std::string key;
    PlanLookup lookup;
    // Of the same plan with the title and end cards' holds played at their source length: the
    // trim handles measure the pointer's travel through the recording, not through a card, which
    // holds a few hundredths of a second of it for seconds.
    PlanLookup clip;
    double a = 0;
    double b = 0;
};

} // namespace vi::ui::timeline
