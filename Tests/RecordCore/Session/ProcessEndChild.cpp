// A test program that ends while its editor plays: the test opens a recording in the editor,
// plays it, hands the model to a background job that keeps it as a long job keeps its model (a
// filmstrip being made), and returns while frames are being composed. The test main's end must
// stop that player before the exit handlers run: a check registered last, and so run first of
// them, says whether it did. Run again and again by ProcessEndTests.
#include "Platform/Desktop/BackgroundWork.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/Editor/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace vi {
namespace {

using namespace std::chrono_literals;

// Frames shown before the test ends: the player is well under way and composes on.
constexpr std::int64_t kFramesShown = 5;
// How often the holding job looks whether the workers are stopping, as a long job does between
// its steps.
constexpr auto kHoldingStep = 1ms;

// The editor as the exit handlers find it; never destroyed, so the check reads it whatever
// the handlers before it tore down.
std::weak_ptr<EditorModel>& leftEditor() {
    static auto* const made = new std::weak_ptr<EditorModel>;
    return *made;
}

void failIfTheEditorIsLeft() {
    if (leftEditor().expired()) return;
    std::fputs("the editor still played when the exit handlers began\n", stderr);
    std::_Exit(3);
}

TEST(EndWhilePlaying, TheTestEndsWhileItsEditorsFramesCompose) {
    const char* source = std::getenv("VI_END_SOURCE");
    const char* library = std::getenv("VI_END_LIBRARY");
    ASSERT_TRUE(source != nullptr && library != nullptr) << "run by ProcessEndTests";
    EditorModel::LoadRequest request;
    request.source = source;
    request.libraryRoot = library;
    request.environment.clock = std::make_shared<test::ManualClock>();
    request.environment.player.sound = false;
    auto loaded = test::loadNow(std::move(request));
    ASSERT_TRUE(loaded.model) << loaded.error;
    std::shared_ptr<EditorModel> model = std::move(loaded.model);
    model->togglePlay();
    ASSERT_TRUE(test::spinUntil([&] { return model->player().counts().presented >= kFramesShown; }, 60s))
        << "the editor never played";
    ASSERT_TRUE(model->player().isPlaying());

    leftEditor() = model;
    platform::runInBackground([held = std::move(model)] {
        while (!platform::backgroundWorkStopping()) std::this_thread::sleep_for(kHoldingStep);
    });
    std::atexit(&failIfTheEditorIsLeft);
}

} // namespace
} // namespace vi
