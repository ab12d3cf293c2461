#include "RecordCore/Edits/BackgroundImages.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"

namespace vi {

namespace {

// Finds a model's images among its children.
constexpr const char* childName = "backgroundImages";

// A copy that does not become the background goes; off the GUI thread, which writes no files.
void removeCopy(const std::filesystem::path& copy) {
    platform::runInBackground([copy] {
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
    });
}

} // namespace

// The copies' way back: emptied when the model goes, so a copy that ends later finds nobody to
// take it and is removed.
struct BackgroundImages::Inbox {
    BackgroundImages* images;
};

BackgroundImages& BackgroundImages::of(EditorModel& model) {
    if (auto* made = model.findChild<BackgroundImages*>(QString::fromLatin1(childName), Qt::FindDirectChildrenOnly))
        return *made;
    return *new BackgroundImages(model);
}

BackgroundImages::BackgroundImages(EditorModel& model)
    : QObject(&model), model_(model), inbox_(std::make_shared<Inbox>(Inbox{this})) {
    setObjectName(QString::fromLatin1(childName));
}

BackgroundImages::~BackgroundImages() { inbox_->images = nullptr; }

BackgroundImages::Background BackgroundImages::background() const {
    const Project& project = model_.project();
    return {project.wallpaper, project.wallpaperPreset, project.solidColor, project.backdrop};
}

void BackgroundImages::use(const std::filesystem::path& file) {
    const std::uint64_t choice = ++chosen_;
    backgroundAtChoice_ = background();
    copying_ = true;
    problem_.clear();
    emit changed();
    std::weak_ptr<Inbox> inbox = inbox_;
    platform::runInBackground([file, folder = model_.folder(), choice, import = import_, inbox = std::move(inbox)] {
        BackgroundImport::Result result = import(file, folder);
        platform::runOnGuiThread([inbox, choice, result = std::move(result)] {
            const auto box = inbox.lock();
            if (box && box->images != nullptr) {
                box->images->copied(choice, result.copy, result.reason);
            } else if (result.copy) {
                removeCopy(*result.copy);
            }
        });
    });
}

void BackgroundImages::copied(std::uint64_t choice, const std::optional<std::filesystem::path>& copy,
                              const std::string& reason) {
    if (choice != chosen_) {
        if (copy) removeCopy(*copy); // a later choice wins
        return;
    }
    copying_ = false;
    if (!copy) {
        problem_ = reason;
    } else if (background() != backgroundAtChoice_) {
        removeCopy(*copy); // the background was chosen another way meanwhile: that choice is later
    } else {
        Edits::backgroundImage(model_, copy->string());
    }
    emit changed();
}

} // namespace vi
