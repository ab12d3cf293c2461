#pragma once

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/Session/SessionPanels.h"

#include <memory>

namespace vi {
class AppModel;
}

namespace vi::ui {
class HomeView;
}

namespace vi::app::Snapshot {

// The home screen as the application shows it right after its start, for a picture: a session
// model over the user's library and the shared devices, and the home view on it. Nothing of it
// is shown on a screen; the model does its usual start-up work (the recordings are listed, the
// displays read, the live preview begins) and lives until this goes.
class Home {
public:
    Home();
    ~Home();
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    ui::HomeView& view() { return *view_; }

private:
    RecordingListModel recordings_;
    ui::SessionPanels panels_;
    std::unique_ptr<AppModel> model_; // after the panels and the list it uses
    std::unique_ptr<ui::HomeView> view_; // after the model it shows, so it goes first
};

} // namespace vi::app::Snapshot
