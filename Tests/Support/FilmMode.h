#pragma once

#include "RecordCore/Editor/Film.h"

namespace vi::test {

// Film mode for one scope (a test, or part of one): on while it lives (unless `on` is false),
// back to what it was once it goes, so the tests run after it in the same process (a filter that
// runs several) run in the mode they expect.
class FilmMode {
public:
    explicit FilmMode(bool on = true) : before_(on ? Film::active.exchange(true) : Film::active.load()) {}
    ~FilmMode() { Film::active = before_; }
    FilmMode(const FilmMode&) = delete;
    FilmMode& operator=(const FilmMode&) = delete;

private:
    bool before_;
};

} // namespace vi::test
