#pragma once

#include "RecordCore/Look/BackgroundImport.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace vi {

class EditorModel;

// The user's own background images of one open recording. A chosen file is checked and copied
// into the recording's folder off the GUI thread, and the copy becomes the background. The last
// choice wins, however long each copy takes and whether the view that chose it is still there:
// a copy that ends after a later choice, after the background was changed another way meanwhile,
// or after the recording was closed does not become the background and is removed, so the
// folder keeps no copy that no project names. GUI thread.
class BackgroundImages : public QObject {
    Q_OBJECT
public:
    // The one of `model`, made on first use; it lives as long as the model.
    static BackgroundImages& of(EditorModel& model);
    ~BackgroundImages() override;

    // How a chosen file is checked and copied into the folder, on a worker thread; tests put one
    // in its place whose copies end in the order they choose.
    using Import = std::function<BackgroundImport::Result(const std::filesystem::path& file,
                                                          const std::filesystem::path& folder)>;
    void setImport(Import import) { import_ = std::move(import); }

    // Checks and copies `file`, then makes the copy the background.
    void use(const std::filesystem::path& file);
    // The copy of the last choice is under way.
    bool isCopying() const { return copying_; }
    // Why the last chosen file could not be used, for the user; empty when it could, or while
    // its copy is under way.
    const std::string& problem() const { return problem_; }

signals:
    // isCopying or problem changed.
    void changed();

private:
    struct Inbox;
    // What of the project says which background shows.
    using Background = std::tuple<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                                  std::string>;

    explicit BackgroundImages(EditorModel& model);
    Background background() const;
    void copied(std::uint64_t choice, const std::optional<std::filesystem::path>& copy, const std::string& reason);

    EditorModel& model_;
    Import import_ = &BackgroundImport::importImage;
    std::shared_ptr<Inbox> inbox_;
    std::uint64_t chosen_ = 0;       // one per choice; the last is the one that may win
    Background backgroundAtChoice_; // the background when the last choice was made
    bool copying_ = false;
    std::string problem_;
};

} // namespace vi
