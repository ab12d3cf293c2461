/*
 * Shows the engine's update steps in one dialog, created on first use and then reused. The found
 * step keeps the version for the download step, and the expected size is stored for later progress
 * updates. Each step's callback hides the window where the step ends, then passes the choice on to
 * the engine. Not-found notices and errors share one message path.
 */
#include "VavodIdiriz/Updates/StandardUpdateDriver.h"

#include "VavodIdiriz/Updates/UpdateDialog.h"
#include "VavodIdiriz/Updates/UpdateSteps.h"

namespace vi::app {

using platform::updates::UpdateChoice;
using platform::updates::UpdateError;
using platform::updates::UpdateItem;

namespace {

QString displayVersion(const UpdateItem& item) { return QString::fromStdString(item.displayVersion); }

} // namespace

StandardUpdateDriver::StandardUpdateDriver(QString currentVersion) : currentVersion_(std::move(currentVersion)) {}

StandardUpdateDriver::~StandardUpdateDriver() = default;

UpdateDialog& StandardUpdateDriver::window() {
    if (!dialog_) {
        dialog_ = std::make_unique<UpdateDialog>();
    }
    return *dialog_;
}

void StandardUpdateDriver::showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    // Stored because showDownloadInitiated receives no item and still needs the version.
    downloadingVersion_ = displayVersion(item);
    // Choosing install keeps the window open for the download step; any other choice hides it
    // before replying.
    window().showStep(UpdateSteps::found(downloadingVersion_, currentVersion_, [this, reply](UpdateChoice choice) {
        if (choice != UpdateChoice::install) {
            window().hide();
        }
        reply(choice);
    }));
}

void StandardUpdateDriver::showDownloadInitiated(std::function<void()> cancel) {
    // Starts with whatever expected size is known so far; showDownloadExpectedLength updates it
    // afterwards.
    window().showStep(UpdateSteps::downloading(downloadingVersion_, 0, expectedBytes_, [this, cancel] {
        window().hide();
        cancel();
    }));
}

void StandardUpdateDriver::showDownloadExpectedLength(std::uint64_t bytes) {
    expectedBytes_ = bytes;
    window().setProgress(0.0, UpdateSteps::progressText(0, bytes));
}

void StandardUpdateDriver::showDownloadReceived(std::uint64_t bytes) {
    window().setProgress(UpdateSteps::progressFraction(bytes, expectedBytes_), UpdateSteps::progressText(bytes, expectedBytes_));
}

void StandardUpdateDriver::showExtractingUpdate() { window().showStep(UpdateSteps::unpacking()); }

void StandardUpdateDriver::showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    // Both choices close the window before replying.
    window().showStep(UpdateSteps::ready(displayVersion(item), [this, reply](UpdateChoice choice) {
        window().hide();
        reply(choice);
    }));
}

void StandardUpdateDriver::showMessage(const QString& message, std::function<void()> acknowledge) {
    window().showStep(UpdateSteps::message(message, [this, acknowledge] {
        window().hide();
        acknowledge();
    }));
}

void StandardUpdateDriver::showUpdateNotFound(const std::string& message, std::function<void()> acknowledge) {
    showMessage(QString::fromStdString(message), std::move(acknowledge));
}

void StandardUpdateDriver::showUpdaterError(const UpdateError& error, std::function<void()> acknowledge) {
    showMessage(QString::fromStdString(error.text), std::move(acknowledge));
}

void StandardUpdateDriver::dismissUpdateInstallation() {
    // A message the user has yet to read stays; a finished step's window goes.
    if (dialog_ && dialog_->isVisible() && dialog_->showsProgress()) {
        dialog_->hide();
    }
}

} // namespace vi::app
