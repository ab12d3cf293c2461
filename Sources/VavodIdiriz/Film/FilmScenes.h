#pragma once

#include "VavodIdiriz/Film/FilmTimings.h"
#include "VavodIdiriz/Film/SceneRecorder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vi::app::Film {

class FilmSet;

// The seven scenes of the film, in the order they run, as edits of `set`'s editor. Built just
// before the run, so their actions share the moment the cut remembers.
std::vector<Scene> scenes(FilmSet& set);

// Runs every scene from `start` (output seconds), each into its folder under `folder`, and
// prints each scene's summary line. `only`: none renders every scene, otherwise only the scene
// of exactly that name is pictured (the others still make their edits and move the playhead).
// Each picture's steps are timed into `timings`. Returns how many pictures failed.
int recordScenes(FilmSet& set, const std::filesystem::path& folder, double start,
                 const std::optional<std::string>& only, const FilmTimings& timings);

} // namespace vi::app::Film
