#include "VavodIdiriz/Updates/StandardUpdateDriver.h"

#include "VavodIdiriz/Updates/UpdateDialog.h"

#include <QProgressBar>

namespace vi::app {

using platform::updates::UpdateChoice;
using platform::updates::UpdateError;
using platform::updates::UpdateItem;

namespace {

constexpr double bytesPerMegabyte = 1e6;

QString megabytes(std::uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / bytesPerMegabyte, 'f', 1) + QStringLiteral(" MB");
}

QString displayVersion(const UpdateItem& item) { return QString::fromStdString(item.displayVersion); }

} // namespace

StandardUpdateDriver::StandardUpdateDriver(QString currentVersion) : currentVersion_(std::move(currentVersion)) {}

StandardUpdateDriver::~StandardUpdateDriver() = default;

QString StandardUpdateDriver::progressText(std::uint64_t received, std::uint64_t expected) {
    return megabytes(received) + QStringLiteral(" of ") + megabytes(expected);
}

UpdateDialog& StandardUpdateDriver::window() {
    if (!dialog_) {
        dialog_ = std::make_unique<UpdateDialog>();
    }
    return *dialog_;
}

void StandardUpdateDriver::showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    downloadingVersion_ = displayVersion(item);
    auto answer = [this, reply](UpdateChoice choice) {
        if (choice != UpdateChoice::install) {
            window().hide();
        }
        reply(choice);
    };
    window().showStep({QStringLiteral("Vavod Idiriz %1 is available. You have %2.").arg(downloadingVersion_, currentVersion_),
                       std::nullopt,
                       {},
                       {{QStringLiteral("Later"), [answer] { answer(UpdateChoice::dismiss); }},
                        {QStringLiteral("Install Update"), [answer] { answer(UpdateChoice::install); }}},
                       [answer] { answer(UpdateChoice::dismiss); }});
}

void StandardUpdateDriver::showDownloadInitiated(std::function<void()> cancel) {
    auto stop = [this, cancel] {
        window().hide();
        cancel();
    };
    window().showStep({QStringLiteral("Downloading Vavod Idiriz %1…").arg(downloadingVersion_),
                       0.0,
                       progressText(0, expectedBytes_),
                       {{QStringLiteral("Cancel"), stop}},
                       stop});
}

void StandardUpdateDriver::showDownloadExpectedLength(std::uint64_t bytes) {
    expectedBytes_ = bytes;
    window().setProgress(0.0, progressText(0, bytes));
}

void StandardUpdateDriver::showDownloadReceived(std::uint64_t bytes) {
    const double fraction = expectedBytes_ > 0 ? static_cast<double>(bytes) / static_cast<double>(expectedBytes_) : 0.0;
    window().setProgress(fraction, progressText(bytes, expectedBytes_));
}

void StandardUpdateDriver::showExtractingUpdate() {
    // Unpacking cannot be stopped halfway without losing what it checked; the window waits.
    window().showStep({QStringLiteral("Checking and unpacking the update…"), -1.0, {}, {}, [] {}});
}

void StandardUpdateDriver::showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
    auto answer = [this, reply](UpdateChoice choice) {
        window().hide();
        reply(choice);
    };
    window().showStep({QStringLiteral("Vavod Idiriz %1 is ready to install.").arg(displayVersion(item)),
                       std::nullopt,
                       {},
                       {{QStringLiteral("Install on Quit"), [answer] { answer(UpdateChoice::dismiss); }},
                        {QStringLiteral("Install and Restart"), [answer] { answer(UpdateChoice::install); }}},
                       [answer] { answer(UpdateChoice::dismiss); }});
}

void StandardUpdateDriver::showMessage(const QString& message, std::function<void()> acknowledge) {
    auto done = [this, acknowledge] {
        window().hide();
        acknowledge();
    };
    window().showStep({message, std::nullopt, {}, {{QStringLiteral("OK"), done}}, done});
}

void StandardUpdateDriver::showUpdateNotFound(const std::string& message, std::function<void()> acknowledge) {
    showMessage(QString::fromStdString(message), std::move(acknowledge));
}

void StandardUpdateDriver::showUpdaterError(const UpdateError& error, std::function<void()> acknowledge) {
    showMessage(QString::fromStdString(error.text), std::move(acknowledge));
}

void StandardUpdateDriver::dismissUpdateInstallation() {
    // A message the user has yet to read stays; a finished step's window goes.
    if (dialog_ && dialog_->isVisible() && dialog_->progressBar()->isVisible()) {
        dialog_->hide();
    }
}

} // namespace vi::app
