#pragma once

#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace vi::app {

// The application's icon in the panel's tray, with its menu ("Show Vavod Idiriz", a divider,
// "Quit Vavod Idiriz"). The icon is shown whether a tray exists yet or not: a tray that starts
// later picks it up.
class TrayIcon : public QObject {
public:
    TrayIcon(std::function<void()> showMain, std::function<void()> quit, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether a tray host is there right now.
    static bool available();

    // The record circle: outlined while idle, filled while recording.
    static QIcon outlineIcon();
    static QIcon filledIcon();

    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* icon() const { return icon_.get(); }

private:
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace vi::app
