#pragma once

namespace vi::platform {

// Lowers the calling thread's priority below the interface's (a nice value of 10, for this
// thread only): work that can wait a frame, such as thumbnails or a preview picture, gives way
// to the thread that draws frames whenever both want a core, yet still moves on a busy machine.
// Threads the calling thread starts afterwards (a codec's own threads among them) start at
// the same priority; those it started before keep theirs.
void yieldToInterface();

} // namespace vi::platform
