/*
 * Writes a film fixture folder: first a camera clip, then the screen recording with its made-up
 * sound while a live activity meter watches each frame, then the input log and the activity list.
 * Each video is written under a ".partial" name and renamed when complete. The screen video is
 * renamed last, after its logs are saved, so its presence marks a whole folder.
 */
#include "FilmFixture.h"

#include "CameraFace.h"
#include "FixtureInput.h"
#include "FixtureSound.h"
#include "RecordCore/Analysis/LiveActivity.h"
#include "RecordCore/Documents/ActivitySample.h"
#include "RecordCore/Recording/CameraRecorder.h"
#include "SampleScript.h"
#include "SampleWriter.h"

#include <QString>

#include <stdexcept>

namespace vi::sample {

namespace {

// Written under this suffix, renamed when whole.
std::filesystem::path partial(const std::filesystem::path& file) { return file.string() + ".partial"; }

void writeCamera(const std::filesystem::path& file, double seconds) {
    const FrameTrack track{FilmFixture::cameraWidth, FilmFixture::cameraHeight, FilmFixture::cameraFramesPerSecond,
                           CameraRecorder::bitRate, 0};
    const auto draw = [](QImage& frame, double t) {
        fixture::drawCameraFace({frame.bits(), frame.width(), frame.height(), frame.bytesPerLine()}, t);
    };
    // The camera clip is drawn from script time 0, so its disc sways from the clip's own start.
    writeFrames(partial(file), track, 0, seconds, {draw});
    std::filesystem::rename(partial(file), file);
}

} // namespace

// Strictly above the offset, so the camera clip has a positive length: 0.2 s fails, 0.21 s and 48
// s pass.
bool FilmFixture::canLast(double seconds) { return seconds > cameraOffset && seconds <= duration; }

std::string FilmFixture::lengthRule() {
    return QStringLiteral("the fixture lasts more than %1 s and at most %2 s").arg(cameraOffset).arg(duration).toStdString();
}

void FilmFixture::write(const std::filesystem::path& folder, double seconds) {
    if (!canLast(seconds)) throw std::invalid_argument(lengthRule());
    std::filesystem::create_directories(folder);
    // A folder remade over an earlier fixture does not pass for whole until the new video lands.
    std::filesystem::remove(folder / videoName);
    // For the default 48 s the camera clip runs 47.8 s and ends with the screen.
    writeCamera(folder / cameraName, seconds - cameraOffset);

    const FixtureSound sound;
    LiveActivity activity;
    FrameSource extras;
    extras.sound = [&sound](std::int64_t firstFrame, std::span<std::int16_t> interleaved) {
        sound.fill(firstFrame, interleaved);
    };
    // The meter sees each screen frame with its time in the file, as the recorder measures live.
    extras.seen = [&activity](const QImage& frame, double t) {
        activity.add(PixelView{frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine(), false}, t);
    };
    const auto video = folder / videoName;
    writeSample(partial(video), 0, seconds, extras);
    fixtureInput(seconds, cameraOffset).save(folder / inputLogName);
    ActivitySample::saveList(folder / activityName, activity.samples());
    std::filesystem::rename(partial(video), video);
}

} // namespace vi::sample
