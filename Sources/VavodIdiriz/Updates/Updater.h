#pragma once

#include "Platform/Updates/UpdateController.h"
#include "Platform/Updates/UpdateDelegate.h"
#include "Platform/Updates/UpdateSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace vi::app {

// The application's one link to the update engine: starts it when this build declares a feed,
// applies the user's two choices (update automatically; accept early updates from the "beta"
// channel) and publishes a one-line status and a busy flag for the settings. GUI thread only.
class Updater final : public QObject, public platform::updates::UpdateDelegate {
    Q_OBJECT

public:
    // Makes and starts the engine with this object as its delegate; the text, for people,
    // when this copy cannot update itself.
    using EngineFactory = std::function<std::variant<std::unique_ptr<platform::updates::UpdateController>, std::string>(
        platform::updates::UpdateDelegate&)>;

    Updater(platform::updates::UpdateSettings& settings, std::function<bool()> feedDeclared, EngineFactory makeEngine,
            QObject* parent = nullptr);
    ~Updater() override;

    // The process's updater, on the user's settings and this build's information file.
    static Updater& shared();

    // Once at launch: makes the engine, when there is none yet, the film is not running and the
    // build declares a feed; then applies `automatic` and refreshes the status. A copy that
    // cannot update (no feed, or the engine says why not) says so in the status instead.
    void start();
    platform::updates::UpdateController* controller() const { return controller_.get(); }
    // start() found that this copy does not update itself; the status says why.
    bool doesNotUpdate() const { return doesNotUpdate_; }

    bool checking() const { return checking_; }
    // The last update cycle ended in an error (its words are in the status) and no check has
    // started since.
    bool lastCheckFailed() const { return lastCheckFailed_; }
    const QString& status() const { return status_; }
    // The user's two choices, as stored; a copy that does not update keeps them untouched for
    // a copy that does (the same settings file may serve both).
    bool automatic() const { return automatic_; }
    bool early() const { return early_; }
    // Whether the choices mean anything here: in a copy that does not update they take no
    // change and the settings show them off, since nothing will check or download.
    bool choicesApply() const { return !doesNotUpdate_; }
    bool automaticInEffect() const { return automatic_ && choicesApply(); }
    bool earlyInEffect() const { return early_ && choicesApply(); }
    // Ignored while the choices do not apply.
    void setAutomatic(bool on);
    void setEarly(bool on);
    // "Check for updates now": busy, "Checking…", and a check the user started.
    void checkNow();

    // After the event loop has returned: installs a staged update; logs a failure.
    platform::updates::InstallOutcome installOnQuit();

    // "Install and Restart" leaves as every other way out does, with the application's own quit
    // (which asks first when edits cannot be saved); without one it quits at once.
    void setQuit(std::function<void()> quit);
    void requestQuit();

    // Delegate answers and events (the engine calls them on the GUI thread).
    std::set<std::string> allowedChannels() override;
    void didFindValidUpdate(const platform::updates::UpdateItem& item, platform::updates::SignatureStatus) override;
    void willInstallUpdateOnQuit(const platform::updates::UpdateItem& item) override;
    void didNotFindUpdate(const std::string& message) override;
    void didFinishUpdateCycle(bool userInitiated, const std::optional<platform::updates::UpdateError>& error) override;

signals:
    void checkingChanged(bool checking);
    void statusChanged(const QString& status);
    void automaticChanged(bool automatic);
    void earlyChanged(bool early);
    // The engine ended a cycle: a check can start again.
    void cycleFinished();

private:
    void refreshStatus();
    void setChecking(bool checking);
    void setStatus(const QString& status);
    // No engine for this copy: `why`, for people, stays the status for the whole run.
    void notUpdating(const QString& why);

    platform::updates::UpdateSettings& settings_;
    std::function<bool()> feedDeclared_;
    EngineFactory makeEngine_;
    std::unique_ptr<platform::updates::UpdateController> controller_;
    bool checking_ = false;
    bool doesNotUpdate_ = false;
    bool lastCheckFailed_ = false;
    QString status_;
    bool automatic_;
    bool early_;
    QString stagedVersion_; // the display version staged to install on quit
    std::function<void()> quit_;
};

// The status texts, as the settings show them.
namespace UpdaterText {
inline const QString everyHour = QStringLiteral("Checks every hour");
inline const QString automaticOn = QStringLiteral("Updates install by themselves");
inline const QString automaticOff = QStringLiteral("Automatic updates are off");
inline const QString checking = QStringLiteral("Checking…");
inline const QString noFeed = QStringLiteral("This copy of Vavod Idiriz was built without an update feed, so it does not update.");
} // namespace UpdaterText

// The settings key of the early-updates choice.
inline constexpr const char* earlyUpdatesKey = "updates.early";

} // namespace vi::app
