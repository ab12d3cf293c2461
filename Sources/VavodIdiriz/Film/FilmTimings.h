#pragma once

#include <chrono>
#include <functional>

namespace vi::app::Film {

// How long one picture of a rendered scene held the GUI thread, step by step.
struct PictureTiming {
    std::chrono::nanoseconds grab{};     // the composed frame, decoded and drawn off the GUI thread
    std::chrono::nanoseconds render{};   // the player shown at that frame and the editor window drawn
    std::chrono::nanoseconds handOver{}; // waiting for the writer to take the picture
    std::chrono::nanoseconds total{};    // the three and what lies between them: the film's pace
};

// What a film run tells whoever measures it (a benchmark); the film runs the same without it.
struct FilmTimings {
    // GUI thread: the recording is loaded and edited, the first preview built.
    std::function<void()> setUpDone;
    // GUI thread: a picture was drawn and handed to the writer.
    std::function<void(const PictureTiming&)> pictured;
    // The writer's thread: a picture was encoded, written under its temporary name and renamed.
    std::function<void(std::chrono::nanoseconds)> written;
};

} // namespace vi::app::Film
