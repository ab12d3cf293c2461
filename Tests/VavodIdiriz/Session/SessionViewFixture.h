#pragma once

#include "Platform/Capture/CameraSource.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/Microphones.h"
#include "Support/TestOutput.h"

#include <QSettings>

#include <functional>
#include <optional>

#include <memory>
#include <vector>

namespace vi::test {

// A camera that shows one still picture (a face-coloured disc on a wall), handed over at start.
class StillCamera final : public capture::CameraSource {
public:
    void start(Delegate delegate) override {
        constexpr int width = 320;
        constexpr int height = 240;
        luma_.assign(static_cast<std::size_t>(width) * height, 60);
        chroma_.assign(static_cast<std::size_t>(width) * height / 2, 128);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int dx = x - width / 2;
                const int dy = y - height / 2;
                if (dx * dx + dy * dy < 70 * 70) luma_[static_cast<std::size_t>(y) * width + x] = 170;
            }
        }
        for (std::size_t i = 0; i + 1 < chroma_.size(); i += 2) {
            chroma_[i] = 110;     // Cb: towards yellow
            chroma_[i + 1] = 150; // Cr: towards red
        }
        capture::CameraFrame frame;
        frame.width = width;
        frame.height = height;
        frame.planes[0] = luma_.data();
        frame.planes[1] = chroma_.data();
        frame.strides[0] = frame.strides[1] = width;
        if (delegate.onFrame) delegate.onFrame(frame);
    }
    void stop() override {}
    std::string name() const override { return "Still"; }

private:
    std::vector<std::uint8_t> luma_;
    std::vector<std::uint8_t> chroma_;
};

// A session model with its services, for views to show.
struct SessionViews {
    // `adjust` changes the services before the model is made (a library root, a sample).
    explicit SessionViews(SessionWindows& windows, CameraPreview::CameraFactory camera = {},
                          const std::function<void(SessionServices&)>& adjust = {})
        : settings(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat),
          microphones(settings), cameraPreview(camera ? camera : [] { return std::unique_ptr<capture::CameraSource>(); }),
          model(services(adjust), windows, microphones, cameraPreview) {}

    SessionServices services(const std::function<void(SessionServices&)>& adjust) {
        SessionServices s;
        s.newFolder = [this] {
            const auto folder = dir / ("Recording " + std::to_string(++folders));
            std::filesystem::create_directory(folder);
            return folder;
        };
        s.log = [this](const std::string& line) { lines.push_back(line); };
        s.camera = [] { return std::unique_ptr<capture::CameraSource>(); };
        // Nothing of the user's: the library, the sample and the open panel are the test's.
        s.libraryRoot = [this] { return dir / "Videos" / "Vavod Idiriz"; };
        s.sampleVideo = [] { return std::optional<std::filesystem::path>(); };
        s.chooseVideo = [] { return std::optional<std::filesystem::path>(); };
        if (adjust) adjust(s);
        return s;
    }

    TempDir dir;
    int folders = 0;
    std::vector<std::string> lines;
    QSettings settings;
    Microphones microphones;
    CameraPreview cameraPreview;
    AppModel model;
};

} // namespace vi::test
