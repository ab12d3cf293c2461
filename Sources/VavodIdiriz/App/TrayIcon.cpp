#include "VavodIdiriz/App/TrayIcon.h"

#include "Platform/Desktop/ResourcesFolder.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace vi::app {

namespace {

// The sizes trays ask for, from small panels to high-density screens.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};

QIcon iconFromSvg(const char* name) {
    QSvgRenderer renderer(QString::fromStdString((platform::resourcesFolder() / "Icons" / name).string()));
    QIcon icon;
    for (const int size : iconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(std::function<void()> showMain, std::function<void()> quit, QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>(outlineIcon())) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    QAction* show = menu_->addAction(QStringLiteral("Show Vavod Idiriz"));
    connect(show, &QAction::triggered, this, [showMain = std::move(showMain)] { showMain(); });
    menu_->addSeparator();
    QAction* quitAction = menu_->addAction(QStringLiteral("Quit Vavod Idiriz"));
    connect(quitAction, &QAction::triggered, this, [quit = std::move(quit)] { quit(); });
    icon_->setToolTip(QStringLiteral("Vavod Idiriz"));
    icon_->setContextMenu(menu_.get());
    // A click opens the same menu as a right click: the tray is where the actions are.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            menu_->popup(QCursor::pos());
        }
    });
    icon_->show();
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QIcon TrayIcon::outlineIcon() { return iconFromSvg("record-circle.svg"); }

QIcon TrayIcon::filledIcon() { return iconFromSvg("record-circle-fill.svg"); }

} // namespace vi::app
