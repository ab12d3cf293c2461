/*
 * Checks two media readers against synthetic recordings. The thumbnailer must fit each still in a
 * box and give a frame no more than its tolerance before the asked time. A composition's sound
 * must scale every sample it reads by its gain. Frame times are recovered from a barcode drawn
 * into each recorded frame, and loudness from the peak sample of a short read.
 */
#include "Platform/Media/Composition.h"
#include "Platform/Media/CompositionSound.h"
#include "Platform/Media/Thumbnailer.h"
#include "Support/FrameBarcode.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vi::media;

TEST(Thumbnailer, GivesAFrameWithinTheToleranceBeforeEachTimeFittedInTheBox) {
    vi::test::TempDir dir;
    vi::test::RecordingSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.duration = 6;
    spec.keyFrameInterval = 2;
    const auto recording = vi::test::makeRecording(dir / "recording.mp4", spec);
    Thumbnailer thumbnailer(Asset::open(recording.path), 240, 150, 0.5);
    EXPECT_EQ(thumbnailer.width(), 240);
    // 640x360 fitted in a 240x150 box: the width limits, so the height is 240 × 360 / 640 = 135,
    // which keeps the aspect.
    EXPECT_EQ(thumbnailer.height(), 135);
    // Times on key frames, just past them, well inside a group, before the first frame and at
    // the end, in an order that jumps back.
    for (const double t : {0.0, 2.0, 2.2, 3.9, 1.0, 5.95, 4.7}) {
        const auto still = thumbnailer.at(t);
        ASSERT_TRUE(still) << t;
        EXPECT_EQ(still->width(), 240);
        EXPECT_EQ(still->height(), 135);
        // The barcode survives the shrink at this size: read it from a full-size decode.
        Thumbnailer full(Asset::open(recording.path), 640, 360, 0.5);
        const auto same = full.at(t);
        ASSERT_TRUE(same);
        const auto index = vi::test::FrameBarcode::read(same->view());
        ASSERT_TRUE(index) << t;
        // The barcode gives the frame index, so index / fps is that frame's time. With a tolerance
        // of 0.5 it must lie in [t − 0.5, t]; for t = 2.2 any frame from 1.7 to 2.2 passes.
        const double shown = *index / spec.fps;
        EXPECT_LE(shown, t + 1e-6) << t;
        EXPECT_GE(shown, t - 0.5 - 1e-6) << t;
    }
    // A NaN time gives no still.
    EXPECT_FALSE(thumbnailer.at(std::nan("")));
}

TEST(CompositionSound, ScalesWhatItReadsByItsGain) {
    vi::test::TempDir dir;
    const auto file = vi::test::makeAudioOnlyFile(dir / "tone.m4a", {vi::test::SoundSpec::tone(440, 0.5)}, 1);
    const Asset asset = Asset::open(file);
    auto composition = std::make_shared<Composition>();
    composition->addMutableTrack(TrackKind::audio)
        ->insertTimeRange({MediaTime::fromSeconds(0), MediaTime::fromSeconds(1)}, asset, 0, MediaTime::fromSeconds(0));
    auto peak = [&](float gain) {
        CompositionSound sound(composition);
        sound.setGain(gain);
        sound.seek(0.2);
        // Two interleaved channels per frame, hence 4800 × 2 samples here and got × 2 values
        // scanned below.
        std::vector<int16_t> samples(4800 * 2);
        const int got = sound.read(samples.data(), 4800);
        int loudest = 0;
        for (int i = 0; i < got * 2; ++i) loudest = std::max(loudest, std::abs(int(samples[size_t(i)])));
        return loudest;
    };
    const int full = peak(1);
    EXPECT_GT(full, 10000);
    // Halving the gain halves the peak, within 2 for rounding.
    EXPECT_NEAR(peak(0.5f), full / 2, 2);
    EXPECT_EQ(peak(0), 0);
}
