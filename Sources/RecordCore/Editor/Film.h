#pragma once

#include <atomic>

namespace vi {

// Film mode: the headless tool that films the editor drives it alone, so nothing may start work
// of its own (captions, updates) while it runs.
struct Film {
    static inline std::atomic<bool> active{false};
};

} // namespace vi
