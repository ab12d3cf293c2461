#include "VavodIdiriz/App/FilmMode.h"

#include "RecordCore/Editor/Film.h"

namespace vi::app::Film {

// One flag for the whole process: the editor model reads the same one.
bool active() { return vi::Film::active.load(); }

void markActive() { vi::Film::active.store(true); }

} // namespace vi::app::Film
