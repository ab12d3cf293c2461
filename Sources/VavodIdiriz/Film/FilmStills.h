#pragma once

#include <filesystem>

namespace vi::app::Film {

class FilmSet;

// The stills: the editor with each inspector section open, two sections and the home screen
// again in the light look, all at source second 30 with sample captions. Returns how many
// pictures failed.
int makeStills(FilmSet& set, const std::filesystem::path& folder);

// The full run's opening pictures: the home screen with the recording as its live picture, the
// countdown's three numbers and the recording panel's four seconds, on transparent ground.
// Returns how many pictures failed.
int makeOpening(FilmSet& set, const std::filesystem::path& folder);

} // namespace vi::app::Film
