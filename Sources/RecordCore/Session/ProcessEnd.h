#pragma once

namespace vi::ProcessEnd {

// The last step of every main that made models, once its event loop has ended and its own
// objects are gone, and while the application still exists: the threads that work for models
// stop (a caption run between two blocks of sound, the shared background workers after the job
// they run), and the calls still on their way to the GUI thread are let go, so a model whose
// last owner was one of them is deleted here, its player's threads joined. Nothing that runs
// after this composes a frame or holds a model, so the exit handlers tear down no static that a
// thread still uses. Bounded in time: each of those jobs checks between steps whether to stop.
void finish();

} // namespace vi::ProcessEnd
