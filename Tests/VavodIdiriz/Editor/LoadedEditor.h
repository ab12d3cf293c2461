#pragma once

#include "RecordCore/Documents/Project.h"
#include "RecordCore/Editor/EditorModel.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vi::test {

// A small recording loaded through the real loader, paused on its first frame, and the
// settings file the editor keeps its section in.
struct LoadedEditor {
    TempDir dir;
    std::shared_ptr<EditorModel> model;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};

    explicit LoadedEditor(const std::string& format = "16:9") {
        RecordingSpec spec;
        spec.duration = 3;
        // Named, so the title (and the pictures) are the same in every run.
        makeRecording(dir / "Product tour.mp4", spec);
        Project project;
        project.format = format;
        EXPECT_TRUE(project.save(dir / "project.json"));
        EditorModel::LoadRequest request;
        request.source = dir / "Product tour.mp4";
        request.folder = dir.path();
        request.environment.player.sound = false;
        auto result = loadNow(std::move(request));
        if (!result.model) throw std::runtime_error("the recording did not load: " + result.error);
        model = result.model;
    }
    ~LoadedEditor() { release(std::move(model)); }
};

} // namespace vi::test
