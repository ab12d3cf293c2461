#pragma once

#include "Platform/Capture/CameraSource.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace vi {

class GuiCalls;
class SerialWorker;

// The home screen's live camera picture. The camera is opened and closed on one thread of its own
// ("vi.campreview") in the order asked, since a camera serves one reader at a time: waitClosed()
// returns once the device is free for a recording. The latest picture, made small for the bubble,
// is kept for the view, which is told when a new one arrives.
class CameraPreview : public QObject {
    Q_OBJECT
public:
    using CameraFactory = std::function<std::unique_ptr<capture::CameraSource>()>;

    // Pictures are kept no larger than this on their long side: the bubble is small.
    static constexpr int pictureSide = 320;

    explicit CameraPreview(CameraFactory camera, QObject* parent = nullptr);
    ~CameraPreview() override;

    // The application's one instance, on the computer's default camera.
    static CameraPreview& shared();

    bool running() const { return running_; }
    // False once a start found no camera (the bubble says "No camera").
    bool hasCamera() const { return hasCamera_; }
    QImage picture() const;

    void start();
    void stop();
    // Blocks until every start and stop asked so far has been done. Not on the GUI thread's
    // critical paths: the session calls it from its own worker.
    void waitClosed();

signals:
    void runningChanged();
    void hasCameraChanged();
    void pictureChanged();

private:
    void take(const capture::CameraFrame& frame);
    void setHasCamera(bool value);

    CameraFactory factory_;
    std::unique_ptr<GuiCalls> gui_; // before the threads that post to it
    bool running_ = false;
    bool hasCamera_ = true;
    mutable std::mutex pictureMutex_;
    QImage picture_;
    std::atomic<bool> notePending_{false};
    std::unique_ptr<capture::CameraSource> camera_; // the worker's
    std::unique_ptr<SerialWorker> worker_;          // last: ends before what its jobs touch
};

// A camera picture as RGB, cut to a centred square and scaled to at most `side` pixels (nearest
// sample: the preview shows a small live picture, not a recording).
QImage squarePicture(const capture::CameraFrame& frame, int side);

} // namespace vi
