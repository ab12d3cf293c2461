/*
 * Builds the microphone control from three children side by side: a switch, a hairline separator
 * and a chevron button. The switch toggles the model's microphone and, while it is on, shows the
 * active device's name and its level bars. The chevron opens a device menu. Changes to the device
 * list, the selected device, the level or the model's microphone flag all go through refresh,
 * which resizes the switch and then the whole control to fit. The menu is built afresh on each
 * opening, after the microphone list refreshes.
 */
#include "VavodIdiriz/Session/MicControl.h"

#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/Microphones.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Session/LevelBars.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

namespace vi::ui {

namespace {
constexpr double controlHeight = 36;
constexpr double switchLeading = 12;
constexpr double switchTrailing = 8;
constexpr double switchSpacing = 7;
constexpr double iconSize = 15;
constexpr double nameWidth = 170;
constexpr double menuWidth = 26;
constexpr double separatorHeight = 18;
// pavucontrol's tab of input devices.
const QString inputTab = QStringLiteral("--tab=4");

QFont labelFont() { return Theme::font(12.5, Weight::Medium); }
} // namespace

class MicSwitch : public PaintedControl {
public:
    MicSwitch(AppModel& model, Microphones& microphones, QWidget* parent)
        : PaintedControl(parent), model_(model), microphones_(microphones), bars_(new LevelBars(this)) {
        setCursor(Qt::PointingHandCursor);
    }

    void refresh() {
        const bool on = model_.microphone();
        bars_->setVisible(on);
        bars_->setLevel(on ? microphones_.level() : 0);
        setToolTip(on ? QStringLiteral("Recording your voice from ") + name() +
                            QStringLiteral(". Click to turn the microphone off.")
                      : QStringLiteral("Record your voice too"));
        setAccessibleName(on ? name() : QStringLiteral("Mic"));
        // The width is recomputed each time because the label switches between "Mic" and the
        // device name. A 100-point name gives 12 + 15 + 7 + 101 + 8 = 143. While on, 7 plus the
        // bars' 23 makes it 173. Names wider than 170 points get no more room.
        const double textWidth = std::min(nameWidth, textSize(label(), labelFont()).width() + 1);
        double width = switchLeading + iconSize + switchSpacing + textWidth + switchTrailing;
        if (on) width += switchSpacing + bars_->width();
        setFixedSize(static_cast<int>(std::ceil(width)), static_cast<int>(controlHeight));
        // paintEvent reads the bars' x to end the label before them, so this position also decides
        // where the text stops.
        bars_->move(static_cast<int>(width - switchTrailing - bars_->width()), (height() - bars_->height()) / 2);
        update();
    }

protected:
    void activate() override { model_.toggleMicrophone(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = model_.microphone();
        const ThemeColor& colour = on ? Theme::text : Theme::faint;
        drawIcon(painter, on ? QStringLiteral("mic.fill") : QStringLiteral("mic"),
                 QRectF(switchLeading, (height() - iconSize) / 2, iconSize, iconSize), colour);
        const double x = switchLeading + iconSize + switchSpacing;
        const double right = on ? bars_->x() - switchSpacing : width() - switchTrailing;
        drawText(painter, QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label(), labelFont(),
                 colour);
        if (showsFocusRing()) paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }

private:
    QString name() const {
        const auto active = microphones_.active();
        return active ? active->name : QStringLiteral("No microphone");
    }
    QString label() const { return model_.microphone() ? name() : QStringLiteral("Mic"); }

    AppModel& model_;
    Microphones& microphones_;
    LevelBars* bars_;
};

class MicMenuButton : public PaintedControl {
public:
    MicMenuButton(MicControl& control, QWidget* parent) : PaintedControl(parent), control_(control) {
        setFixedSize(static_cast<int>(menuWidth), static_cast<int>(controlHeight));
        setToolTip(QStringLiteral("Choose which microphone to record"));
        setAccessibleName(QStringLiteral("Choose which microphone to record"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The menu's parent is the control and it deletes itself once closed. Each opening therefore
    // shows a fresh list, and closed menus do not pile up.
    void activate() override {
        QMenu* menu = control_.buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double chevron = 9;
        drawIcon(painter, QStringLiteral("chevron.down"),
                 QRectF((width() - chevron) / 2, (height() - chevron) / 2, chevron, chevron), Theme::faint);
        if (showsFocusRing()) paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }

private:
    MicControl& control_;
};

namespace {
class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) { setFixedSize(1, static_cast<int>(separatorHeight)); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::line.resolved()); }
};
} // namespace

MicControl::MicControl(AppModel& model, Microphones& microphones, QWidget* parent)
    : Glass(10, parent), model_(model), microphones_(microphones) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    switch_ = new MicSwitch(model_, microphones_, this);
    menu_ = new MicMenuButton(*this, this);
    layout->addWidget(switch_, 0, Qt::AlignVCenter);
    layout->addWidget(new Separator(this), 0, Qt::AlignVCenter);
    layout->addWidget(menu_, 0, Qt::AlignVCenter);
    // All three Microphones signals and the model's microphoneChanged lead to the same refresh, so
    // the switch is re-sized and redrawn on every level change.
    for (auto signal : {&Microphones::devicesChanged, &Microphones::selectedIDChanged, &Microphones::levelChanged}) {
        connect(&microphones_, signal, this, [this] { refresh(); });
    }
    connect(&model_, &AppModel::microphoneChanged, this, [this] { refresh(); });
    refresh();
}

QWidget* MicControl::switchButton() const { return switch_; }
QWidget* MicControl::menuButton() const { return menu_; }

void MicControl::refresh() {
    switch_->refresh();
    // adjustSize runs after the switch has fixed its new size, so the Glass grows or shrinks to
    // the new width.
    adjustSize();
}

QString MicControl::soundSettingsProgram() { return QStandardPaths::findExecutable(QStringLiteral("pavucontrol")); }

QMenu* MicControl::buildMenu() {
    // The list is refreshed first so the menu includes devices that appeared since it was last
    // read.
    microphones_.refresh();
    auto* menu = new QMenu(this);
    menu->addSection(QStringLiteral("Microphone"));
    const auto fallback = microphones_.systemDefault();
    QString defaultText = QStringLiteral("System default");
    if (fallback) defaultText += QStringLiteral(" · ") + fallback->name;
    // Choosing System default clears the selection to nullopt. That entry is checked only when no
    // device is selected.
    QAction* systemDefault = menu->addAction(defaultText, [this] { microphones_.setSelectedID(std::nullopt); });
    systemDefault->setCheckable(true);
    systemDefault->setChecked(!microphones_.selectedID());
    for (const auto& device : microphones_.devices()) {
        QAction* item = menu->addAction(device.name, [this, id = device.id] { microphones_.setSelectedID(id); });
        item->setCheckable(true);
        // A device is checked only when its id equals the selected one. If the selected id matches
        // no listed device, neither System default nor any device is checked.
        item->setChecked(microphones_.selectedID() == device.id);
    }
    // An empty list gets one disabled line instead of a bare section.
    if (microphones_.devices().empty()) menu->addAction(QStringLiteral("No microphone found"))->setEnabled(false);
    const QString program = soundSettingsProgram();
    // The settings entry appears only when pavucontrol is found on PATH. It is started detached on
    // its input tab, so it outlives the menu and nothing waits for it.
    if (!program.isEmpty()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Sound input settings…"),
                        [program] { QProcess::startDetached(program, {inputTab}); });
    }
    return menu;
}

} // namespace vi::ui
