#pragma once

#include "Platform/Updates/UpdateUserDriver.h"

#include <QString>

#include <memory>

namespace vi::app {

class UpdateDialog;

// The engine's questions and news as the update window shows them: the update found, the
// download's progress, the unpacking, the update ready to install, and errors.
class StandardUpdateDriver final : public platform::updates::UpdateUserDriver {
public:
    // `currentVersion`: this build's version for people ("You have 1.0.").
    explicit StandardUpdateDriver(QString currentVersion);
    ~StandardUpdateDriver() override;

    void showUpdateFound(const platform::updates::UpdateItem& item,
                         std::function<void(platform::updates::UpdateChoice)> reply) override;
    void showDownloadInitiated(std::function<void()> cancel) override;
    void showDownloadExpectedLength(std::uint64_t bytes) override;
    void showDownloadReceived(std::uint64_t bytes) override;
    void showExtractingUpdate() override;
    void showReadyToInstall(const platform::updates::UpdateItem& item,
                            std::function<void(platform::updates::UpdateChoice)> reply) override;
    void showUpdateNotFound(const std::string& message, std::function<void()> acknowledge) override;
    void showUpdaterError(const platform::updates::UpdateError& error, std::function<void()> acknowledge) override;
    void dismissUpdateInstallation() override;

    // The window, for tests and pictures; none before the first step.
    UpdateDialog* dialog() const { return dialog_.get(); }

private:
    UpdateDialog& window();
    void showMessage(const QString& message, std::function<void()> acknowledge);

    QString currentVersion_;
    QString downloadingVersion_;
    std::uint64_t expectedBytes_ = 0;
    std::unique_ptr<UpdateDialog> dialog_;
};

} // namespace vi::app
