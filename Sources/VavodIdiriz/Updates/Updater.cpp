/*
 * Ties the application to the update engine. DrivenEngine pairs an UpdateEngine with a
 * StandardUpdateDriver, so the engine's prompts appear in the update window, and forwards every
 * UpdateController call to the engine. Updater::shared builds one process-wide Updater whose
 * factory reads the bundle information and makes and starts the engine; start() calls that factory
 * once. The engine's delegate callbacks then set the checking flag and the status, and
 * refreshStatus picks the status text: a staged version first, then the last check's time, then
 * the automatic choice.
 */
#include "VavodIdiriz/Updates/Updater.h"

#include "Platform/Desktop/AppInfo.h"
#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Updates/StoredUpdateSettings.h"
#include "Platform/Updates/UpdateEngine.h"
#include "RecordCore/Editor/Film.h"
#include "VavodIdiriz/Updates/BundleInfo.h"
#include "VavodIdiriz/Updates/RelativeTime.h"
#include "VavodIdiriz/Updates/StandardUpdateDriver.h"

#include <QCoreApplication>

namespace vi::app {

using namespace platform::updates;

namespace {

// The engine with the dialogs as its user driver; the driver lives as long as the engine.
class DrivenEngine final : public UpdateController {
public:
    // driver_ is declared before engine_, so it is built first (while config is not yet moved) and
    // destroyed last, which keeps the engine's pointer to it valid.
    DrivenEngine(UpdateEngineConfig config, UpdateSettings& settings, UpdateDelegate& delegate)
        : driver_(std::make_unique<StandardUpdateDriver>(QString::fromStdString(config.displayVersion))),
          engine_(std::move(config), settings, &delegate, driver_.get()) {}
    std::optional<std::string> start() { return engine_.start(); }
    bool canCheckForUpdates() const override { return engine_.canCheckForUpdates(); }
    void checkForUpdates() override { engine_.checkForUpdates(); }
    void setAutomaticallyChecksForUpdates(bool on) override { engine_.setAutomaticallyChecksForUpdates(on); }
    void setAutomaticallyDownloadsUpdates(bool on) override { engine_.setAutomaticallyDownloadsUpdates(on); }
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheckDate() const override {
        return engine_.lastUpdateCheckDate();
    }
    InstallOutcome installOnQuit(const InstallStepHook& hook) override { return engine_.installOnQuit(hook); }
    bool relaunchRequested() const override { return engine_.relaunchRequested(); }
    std::filesystem::path relaunchProgram() const override { return engine_.relaunchProgram(); }

private:
    std::unique_ptr<StandardUpdateDriver> driver_;
    UpdateEngine engine_;
};

} // namespace

// With nothing stored, automatic defaults to true and early to false; the status starts as "Checks
// every hour".
Updater::Updater(UpdateSettings& settings, std::function<bool()> feedDeclared, EngineFactory makeEngine, QObject* parent)
    : QObject(parent), settings_(settings), feedDeclared_(std::move(feedDeclared)), makeEngine_(std::move(makeEngine)),
      status_(UpdaterText::everyHour), automatic_(settings.boolValue(automaticallyUpdateKey).value_or(true)),
      early_(settings.boolValue(earlyUpdatesKey).value_or(false)) {}

Updater::~Updater() = default;

Updater& Updater::shared() {
    // Both are built on the first call; the updater is created with new and handed to the
    // application object as its QObject parent.
    static StoredUpdateSettings settings(platform::settings());
    static Updater* updater = new Updater(
        settings, [] { return BundleInfo::load(platform::infoFile()).declaresFeed(); },
        [](UpdateDelegate& delegate) -> std::variant<std::unique_ptr<UpdateController>, std::string> {
            UpdateEngineConfig config = engineConfiguration(BundleInfo::load(platform::infoFile()));
            // "Install and Restart" quits as the user would; the install and relaunch follow.
            config.requestQuit = [] { Updater::shared().requestQuit(); };
            auto engine = std::make_unique<DrivenEngine>(std::move(config), settings, delegate);
            // When start() reports an error, the engine is destroyed and only the error text goes
            // back.
            if (auto error = engine->start()) {
                return *error;
            }
            return engine;
        },
        QCoreApplication::instance());
    return *updater;
}

void Updater::start() {
    // Returns early when an engine already exists, when a no-update reason was found, or while
    // vi::Film::active is set.
    if (controller_ || doesNotUpdate_ || vi::Film::active.load()) {
        return;
    }
    // Nothing will check: the settings say why instead of promising hourly checks.
    if (!feedDeclared_()) {
        notUpdating(UpdaterText::noFeed);
        return;
    }
    auto made = makeEngine_(*this);
    if (auto* error = std::get_if<std::string>(&made)) {
        platform::Diag::log("update: " + *error);
        // notUpdating sets doesNotUpdate_, so later start() calls return at once and the error
        // text stays the status.
        notUpdating(QString::fromStdString(*error));
        return;
    }
    controller_ = std::move(std::get<std::unique_ptr<UpdateController>>(made));
    // One user choice sets both automatic checking and automatic downloading.
    controller_->setAutomaticallyChecksForUpdates(automatic_);
    controller_->setAutomaticallyDownloadsUpdates(automatic_);
    refreshStatus();
}

void Updater::notUpdating(const QString& why) {
    doesNotUpdate_ = true;
    setStatus(why);
}

void Updater::setAutomatic(bool on) {
    // Ignored when nothing changes or when this copy does not update.
    if (on == automatic_ || !choicesApply()) {
        return;
    }
    automatic_ = on;
    if (controller_) {
        controller_->setAutomaticallyChecksForUpdates(on);
        controller_->setAutomaticallyDownloadsUpdates(on);
    }
    // A status that names the automatic choice follows it.
    if (status_ == UpdaterText::automaticOn || status_ == UpdaterText::automaticOff) {
        refreshStatus();
    }
    emit automaticChanged(on);
}

void Updater::setEarly(bool on) {
    if (on == early_ || !choicesApply()) {
        return;
    }
    early_ = on;
    // Stored at once, because allowedChannels reads the setting rather than early_.
    settings_.setBool(earlyUpdatesKey, on);
    emit earlyChanged(on);
}

void Updater::checkNow() {
    if (!controller_) {
        return;
    }
    // The flag is cleared when a check starts, as the header promises.
    lastCheckFailed_ = false;
    setChecking(true);
    setStatus(UpdaterText::checking);
    controller_->checkForUpdates();
}

InstallOutcome Updater::installOnQuit() {
    if (!controller_) {
        // Without an engine a default InstallOutcome is returned.
        return {};
    }
    InstallOutcome outcome = controller_->installOnQuit();
    if (outcome.kind == InstallOutcome::Kind::failed) {
        platform::Diag::log("update: install failed: " + outcome.error);
    }
    return outcome;
}

void Updater::setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

void Updater::requestQuit() {
    platform::Diag::log("update: quitting to install and restart");
    if (quit_) {
        quit_();
    } else {
        QCoreApplication::quit();
    }
}

// Offers "beta" only while the stored early choice is true.
std::set<std::string> Updater::allowedChannels() {
    // Read at each cycle, so a change of the switch counts from the next check.
    if (settings_.boolValue(earlyUpdatesKey).value_or(false)) {
        return {"beta"};
    }
    return {};
}

void Updater::didFindValidUpdate(const UpdateItem& item, SignatureStatus) {
    setChecking(false);
    setStatus(QStringLiteral("Downloading version %1…").arg(QString::fromStdString(item.displayVersion)));
}

void Updater::willInstallUpdateOnQuit(const UpdateItem& item) {
    setChecking(false);
    stagedVersion_ = QString::fromStdString(item.displayVersion);
    refreshStatus();
}

void Updater::didNotFindUpdate(const std::string&) {
    setChecking(false);
    refreshStatus();
}

void Updater::didFinishUpdateCycle(bool, const std::optional<UpdateError>& error) {
    // A cancelled error does not count as a failure: the status is refreshed instead of showing
    // "Couldn't update".
    lastCheckFailed_ = error && !error->cancelled;
    setChecking(false);
    if (lastCheckFailed_) {
        platform::Diag::log("update: " + error->text);
        setStatus(QStringLiteral("Couldn't update · ") + QString::fromStdString(error->text));
    } else {
        refreshStatus();
    }
    // Emitted after the status has been set, so listeners see the final text.
    emit cycleFinished();
}

void Updater::refreshStatus() {
    // A staged version wins over the last check time, and either one wins over the automatic text.
    if (!stagedVersion_.isEmpty()) {
        setStatus(QStringLiteral("Version %1 is ready · installs when you quit").arg(stagedVersion_));
    } else if (const auto last = controller_ ? controller_->lastUpdateCheckDate() : std::nullopt) {
        setStatus(QStringLiteral("Up to date · checked ") +
                  QString::fromStdString(relativeTime(*last, std::chrono::system_clock::now())));
    } else {
        setStatus(automatic_ ? UpdaterText::automaticOn : UpdaterText::automaticOff);
    }
}

void Updater::setChecking(bool checking) {
    // Signals fire only when the value changes.
    if (checking != checking_) {
        checking_ = checking;
        emit checkingChanged(checking);
    }
}

void Updater::setStatus(const QString& status) {
    // Equal texts emit nothing, so repeated refreshes stay quiet.
    if (status != status_) {
        status_ = status;
        emit statusChanged(status);
    }
}

} // namespace vi::app
