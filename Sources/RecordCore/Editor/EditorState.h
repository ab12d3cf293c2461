#pragma once

#include "RecordCore/Documents/TimeRange.h"
#include "RecordCore/Documents/Uuid.h"

#include <string>
#include <variant>

namespace vi {

// The editor's one selection: a span of source time, a speed block, a zoom block, or nothing.
struct EditorSelection {
    struct Speed {
        Uuid id;
        bool operator==(const Speed&) const = default;
    };
    struct Zoom {
        Uuid id;
        bool operator==(const Zoom&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    std::variant<TimeRange, Speed, Zoom, None> value = None{};

    static EditorSelection range(TimeRange r) { return {r}; }
    static EditorSelection speed(Uuid id) { return {Speed{id}}; }
    static EditorSelection zoom(Uuid id) { return {Zoom{id}}; }
    static EditorSelection none() { return {}; }

    bool operator==(const EditorSelection&) const = default;
};

// Where caption generation stands, as the captions panel shows it.
struct CaptionState {
    struct Working {
        double fraction = 0;
        bool operator==(const Working&) const = default;
    };
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Done {
        bool operator==(const Done&) const = default;
    };
    std::variant<Working, Failed, Idle, Done> value = Idle{};

    bool operator==(const CaptionState&) const = default;
};

} // namespace vi
