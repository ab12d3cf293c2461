#pragma once

#include "VavodIdiriz/Film/FilmTimings.h"
#include "VavodIdiriz/Tools/ToolRequest.h"

namespace vi::app::Film {

// "--film <folder> <video> [<input log>]": opens the recording in the real editor, off screen,
// and pictures the application at work into <folder>. With FILM_STILLS set (any value): twelve
// stills of the editor's sections and the home screen, dark and light. Otherwise the home screen,
// the countdown and the recording panel, then seven scripted scenes of the editor, a picture per
// 1/30 s of the edited recording, each in its own folder; FILM_ONLY=<scene> pictures only that
// scene (every scene still makes its edits). FILM_NOCAM keeps the camera bubble out of the stills.
// Prints a line per step; returns 0 when every picture was written, 1 when the recording did not
// load or a picture could not be made.
int run(const ToolRequest& request);

// The same run, telling `timings` when its set-up ends and how long each picture of the scenes
// took.
int run(const ToolRequest& request, const FilmTimings& timings);

} // namespace vi::app::Film
