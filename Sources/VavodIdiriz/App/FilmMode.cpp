#include "VavodIdiriz/App/FilmMode.h"

#include <atomic>

namespace vi::app::Film {

namespace {
std::atomic<bool> filmRuns{false};
} // namespace

bool active() { return filmRuns.load(); }

void markActive() { filmRuns.store(true); }

} // namespace vi::app::Film
