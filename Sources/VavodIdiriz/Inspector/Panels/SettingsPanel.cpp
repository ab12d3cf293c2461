#include "VavodIdiriz/Inspector/Panels/SettingsPanel.h"

#include "RecordCore/Session/KeysAccess.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/ShortcutRow.h"
#include "VavodIdiriz/Inspector/Panels/UpdateStatusCard.h"
#include "VavodIdiriz/Theme/AppearanceSetting.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QSettings>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr double appearanceHeight = 32;
constexpr int checkButtonHeight = 40;

const QString lightWord = QStringLiteral("Light");
const QString darkWord = QStringLiteral("Dark");
const QString systemWord = QStringLiteral("System");

} // namespace

SettingsPanel::SettingsPanel(KeysAccess& keys, AppearanceSetting& appearance, app::Updater& updater, QSettings& settings,
                             QWidget* parent)
    : QWidget(parent), keys_(keys), appearance_(appearance), updater_(updater), settings_(settings) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0); // each group ends with its own room
    layout->addWidget(appearanceGroup());
    layout->addWidget(updatesGroup());
    layout->addWidget(recordingGroup());
    layout->addStretch(1);
    // Tab goes down the panel as it reads.
    setTabOrder(appearancePicker_, automatic_);
    setTabOrder(automatic_, early_);
    setTabOrder(early_, check_);
    setTabOrder(check_, agent_);
}

QString SettingsPanel::agentDetail(bool seesKeys) {
    return seesKeys ? QStringLiteral("On: notices when you type, never what you type")
                    : QStringLiteral("Needs key events from the X server (XInput 2), so waits can be told from typing");
}

QWidget* SettingsPanel::appearanceGroup() {
    appearancePicker_ = new SegmentedControl({{lightWord, lightWord}, {darkWord, darkWord}, {systemWord, systemWord}},
                                             appearanceHeight);
    appearancePicker_->setAccessibleName(QStringLiteral("Appearance"));
    // Any other stored word selects no segment; picking one replaces it.
    appearancePicker_->setSelected(
        settings_.value(AppearanceSetting::settingsKey, QString::fromLatin1(AppearanceSetting::defaultWord)).toString());
    connect(appearancePicker_, &SegmentedControl::picked, this, &SettingsPanel::pickAppearance);
    auto* group = new PanelGroup(QStringLiteral("Appearance"));
    group->addWidget(appearancePicker_);
    return group;
}

QWidget* SettingsPanel::updatesGroup() {
    statusCard_ = new UpdateStatusCard(updater_);
    automatic_ = new SwitchRow(QStringLiteral("Update automatically"),
                               QStringLiteral("Downloads in the background and installs when you quit"));
    early_ = new SwitchRow(QStringLiteral("Early updates"), QStringLiteral("New features a few days before everyone"));
    check_ = new QuietButton(QStringLiteral("Check for updates now"), checkButtonHeight);
    connect(automatic_, &SwitchRow::changed, &updater_, &app::Updater::setAutomatic);
    connect(early_, &SwitchRow::changed, &updater_, &app::Updater::setEarly);
    connect(check_, &QuietButton::clicked, &updater_, &app::Updater::checkNow);
    // A check under way cannot be started again.
    connect(check_, &QuietButton::clicked, this, &SettingsPanel::followUpdater);
    for (auto signal : {&app::Updater::checkingChanged, &app::Updater::automaticChanged, &app::Updater::earlyChanged}) {
        connect(&updater_, signal, this, &SettingsPanel::followUpdater);
    }
    // Also how the panel learns that this copy does not update: the status then says why.
    connect(&updater_, &app::Updater::statusChanged, this, &SettingsPanel::followUpdater);
    connect(&updater_, &app::Updater::cycleFinished, this, &SettingsPanel::followUpdater);
    followUpdater();
    auto* group = new PanelGroup(QStringLiteral("Updates"));
    for (QWidget* row : {static_cast<QWidget*>(statusCard_), static_cast<QWidget*>(automatic_),
                         static_cast<QWidget*>(early_), static_cast<QWidget*>(check_)}) {
        group->addWidget(row);
    }
    return group;
}

QWidget* SettingsPanel::recordingGroup() {
    agent_ = new SwitchRow(QStringLiteral("Agent mode"), agentDetail(keys_.seesKeys()));
    connect(agent_, &SwitchRow::changed, this, &SettingsPanel::agentChanged);
    connect(&keys_, &KeysAccess::seesKeysChanged, this, &SettingsPanel::followKeys);
    followKeys();
    auto* group = new PanelGroup(QStringLiteral("Recording"));
    group->addWidget(new ShortcutRow);
    group->addWidget(agent_);
    return group;
}

void SettingsPanel::pickAppearance(const QVariant& word) {
    settings_.setValue(AppearanceSetting::settingsKey, word.toString());
    appearancePicker_->setSelected(word);
    appearance_.apply(word.toString());
}

void SettingsPanel::followUpdater() {
    // A copy that does not update shows its choices off and fixed; the card says why.
    automatic_->setOn(updater_.automaticInEffect());
    early_->setOn(updater_.earlyInEffect());
    automatic_->setEnabled(updater_.choicesApply());
    early_->setEnabled(updater_.choicesApply());
    // No engine (no feed declared, or the film runs), or one busy with a check: nothing to start.
    const auto* controller = updater_.controller();
    check_->setEnabled(controller != nullptr && controller->canCheckForUpdates());
}

void SettingsPanel::followKeys() {
    agent_->setOn(keys_.seesKeys());
    agent_->setDetail(agentDetail(keys_.seesKeys()));
}

void SettingsPanel::agentChanged(bool on) {
    if (on && !keys_.seesKeys()) keys_.request();
    // The switch shows what is true: it turns on when the polling finds keys, and a permission
    // once there cannot be withdrawn from here.
    followKeys();
}

void SettingsPanel::showEvent(QShowEvent* event) {
    followUpdater();
    QWidget::showEvent(event);
}

} // namespace vi::ui
