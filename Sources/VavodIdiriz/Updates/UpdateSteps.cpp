/*
 * Builds the UpdateDialog::Step for each stage of an update, in the order the Step fields appear:
 * message, progress, detail, buttons, Escape action. Each Answer receives UpdateChoice::install
 * from the primary button, and dismiss from the other button and from Escape. The download step
 * shows megabyte text and a fraction made by the two helpers.
 */
#include "VavodIdiriz/Updates/UpdateSteps.h"

namespace vi::app::UpdateSteps {

using platform::updates::UpdateChoice;

namespace {

// Decimal megabytes: 48,000,000 bytes shows as "48.0 MB".
constexpr double bytesPerMegabyte = 1e6;

QString megabytes(std::uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / bytesPerMegabyte, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

QString progressText(std::uint64_t received, std::uint64_t expected) {
    return megabytes(received) + QStringLiteral(" of ") + megabytes(expected);
}

double progressFraction(std::uint64_t received, std::uint64_t expected) {
    // An expected length of 0 yields 0, which avoids dividing by zero; nothing here clamps a
    // received count above the expected one.
    return expected > 0 ? static_cast<double>(received) / static_cast<double>(expected) : 0.0;
}

// Button fields are text, action and primary; "Later" comes first and "Install Update" is the
// primary one.
UpdateDialog::Step found(const QString& version, const QString& current, Answer answer) {
    return {QStringLiteral("Vavod Idiriz %1 is available. You have %2.").arg(version, current),
            std::nullopt,
            {},
            {{QStringLiteral("Later"), [answer] { answer(UpdateChoice::dismiss); }},
             {QStringLiteral("Install Update"), [answer] { answer(UpdateChoice::install); }, true}},
            [answer] { answer(UpdateChoice::dismiss); }};
}

UpdateDialog::Step downloading(const QString& version, std::uint64_t received, std::uint64_t expected,
                               std::function<void()> cancel) {
    // While the length is unknown the fraction is 0, so the track shows empty rather than busy;
    // Cancel and Escape share one callback.
    return {QStringLiteral("Downloading Vavod Idiriz %1…").arg(version),
            progressFraction(received, expected),
            progressText(received, expected),
            {{QStringLiteral("Cancel"), cancel}},
            cancel};
}

// The Escape action is a non-empty no-op, so reject() runs it instead of hiding the window.
UpdateDialog::Step unpacking() {
    // Unpacking cannot be stopped halfway without losing what it checked; the window waits.
    return {QStringLiteral("Checking and unpacking the update…"), -1.0, {}, {}, [] {}};
}

// "Install on Quit" answers dismiss; only "Install and Restart" answers install.
UpdateDialog::Step ready(const QString& version, Answer answer) {
    return {QStringLiteral("Vavod Idiriz %1 is ready to install.").arg(version),
            std::nullopt,
            {},
            {{QStringLiteral("Install on Quit"), [answer] { answer(UpdateChoice::dismiss); }},
             {QStringLiteral("Install and Restart"), [answer] { answer(UpdateChoice::install); }, true}},
            [answer] { answer(UpdateChoice::dismiss); }};
}

UpdateDialog::Step message(const QString& text, std::function<void()> done) {
    // OK is primary, so Return acknowledges, and Escape calls the same done.
    return {text, std::nullopt, {}, {{QStringLiteral("OK"), done, true}}, done};
}

} // namespace vi::app::UpdateSteps
