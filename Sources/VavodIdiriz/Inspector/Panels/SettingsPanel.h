#pragma once

#include <QWidget>

class QSettings;

namespace vi {
class KeysAccess;
}

namespace vi::app {
class Updater;
}

namespace vi::ui {

class AppearanceSetting;
class QuietButton;
class SegmentedControl;
class SwitchRow;
class UpdateStatusCard;

// The application's own settings in the inspector: the interface's look, in-app updates and
// Agent mode. Nothing here touches the recording, so nothing is undoable. The appearance pick is
// kept in `settings` under "appearance" and applied at once; the update choices go to the updater,
// which keeps them; Agent mode asks `keys` and follows what its polling finds.
class SettingsPanel : public QWidget {
public:
    SettingsPanel(KeysAccess& keys, AppearanceSetting& appearance, app::Updater& updater, QSettings& settings,
                  QWidget* parent = nullptr);

    static QString agentDetail(bool seesKeys);

    SegmentedControl* appearancePicker() const { return appearancePicker_; }
    UpdateStatusCard* statusCard() const { return statusCard_; }
    SwitchRow* automaticRow() const { return automatic_; }
    SwitchRow* earlyRow() const { return early_; }
    QuietButton* checkButton() const { return check_; }
    SwitchRow* agentRow() const { return agent_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* appearanceGroup();
    QWidget* updatesGroup();
    QWidget* recordingGroup();
    void pickAppearance(const QVariant& word);
    void followUpdater();
    void followKeys();
    void agentChanged(bool on);

    KeysAccess& keys_;
    AppearanceSetting& appearance_;
    app::Updater& updater_;
    QSettings& settings_;
    SegmentedControl* appearancePicker_ = nullptr;
    UpdateStatusCard* statusCard_ = nullptr;
    SwitchRow* automatic_ = nullptr;
    SwitchRow* early_ = nullptr;
    QuietButton* check_ = nullptr;
    SwitchRow* agent_ = nullptr;
};

} // namespace vi::ui
