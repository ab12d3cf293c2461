/*
 * Builds the home screen for a picture: a session model over the shared devices whose panels point
 * back at it, then the home view on that model. The destructor takes them apart in the reverse
 * order.
 */
#include "VavodIdiriz/Tools/SnapshotHome.h"

#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/Microphones.h"
#include "VavodIdiriz/Home/HomeView.h"

namespace vi::app::Snapshot {

Home::Home() {
    SessionServices services;
    // When the model asks for the recents to reload, it refreshes this object's own list, which
    // the view was given.
    services.reloadRecents = [this] { recordings_.reload(); };
    model_ = std::make_unique<AppModel>(std::move(services), panels_, Microphones::shared(), CameraPreview::shared());
    panels_.setModel(model_.get());
    view_ = std::make_unique<ui::HomeView>(*model_, Microphones::shared(), CameraPreview::shared(), &recordings_,
                                           Library::root());
}

// The view goes first because it uses the model. The panels drop their model pointer before the
// model is destroyed, so they never hold a pointer to a deleted model.
Home::~Home() {
    view_.reset();
    panels_.setModel(nullptr);
    model_.reset();
}

} // namespace vi::app::Snapshot
