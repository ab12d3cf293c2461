/*
 * Builds the menu of recording sources from the model's current displays and windows, and formats
 * the display rows' titles. Each row's triggered signal calls choose or chooseWindow on the model
 * with the id captured when the menu was built, and the model is the connection's context. Row
 * symbols are drawn once per menu at the parent's pixel ratio.
 */
#include "VavodIdiriz/Home/SourceMenu.h"

#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/Targets.h"
#include "VavodIdiriz/Theme/Icons.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace vi::ui {

namespace {

// Menu rows carry 16-point symbols.
constexpr int rowIconSide = 16;

QIcon symbol(const QString& name, QWidget* parent) {
    // Without a parent the symbol is drawn at ratio 1.
    const double ratio = parent != nullptr ? parent->devicePixelRatioF() : 1.0;
    // The pixmap is sized in device pixels, so at ratio 2 it is 32×32 but counts as 16 points.
    QPixmap pixmap(QSize(rowIconSide, rowIconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Cleared to transparent first, because a new pixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset one point on each side, leaving a 14-point symbol.
    drawIcon(painter, name, QRectF(1, 1, rowIconSide - 2, rowIconSide - 2), Theme::dim);
    // The painter is ended before the pixmap is turned into an icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QString displayRowTitle(const capture::DisplayInfo& display) {
    // Name, a spaced middle dot, then width × height, for example "Main  ·  1920×1080".
    return QString::fromStdString(targets::displayName(display)) + QStringLiteral("  \u00B7  ") +
           QString::number(display.frame.width) + QStringLiteral("\u00D7") + QString::number(display.frame.height);
}

QMenu* buildSourceMenu(AppModel& model, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("sourceMenu"));
    menu->addSection(QStringLiteral("Screens"));
    const QIcon displayIcon = symbol(QStringLiteral("display"), parent);
    for (const auto& display : model.displays()) {
        QAction* row = menu->addAction(displayIcon, displayRowTitle(display));
        // The id is copied into the lambda, so the row still names the display it was built for if
        // the list changes later.
        QObject::connect(row, &QAction::triggered, &model, [&model, id = display.id] { model.choose(id); });
    }
    menu->addSection(QStringLiteral("Windows"));
    if (model.windows().empty()) {
        // A disabled placeholder row, so the Windows section is never empty.
        menu->addAction(QStringLiteral("No windows to record"))->setEnabled(false);
    }
    const QIcon windowGlyph = symbol(QStringLiteral("macwindow"), parent);
    for (const auto& window : model.windows()) {
        // The application's own icon when its window declares one.
        const QImage declared = model.windowIcon(window.id, rowIconSide);
        // Falls back to the shared window glyph when the window declares no icon.
        const QIcon icon = declared.isNull() ? windowGlyph : QIcon(QPixmap::fromImage(declared));
        QAction* row = menu->addAction(icon, QString::fromStdString(targets::windowName(window)));
        QObject::connect(row, &QAction::triggered, &model, [&model, id = window.id] { model.chooseWindow(id); });
    }
    return menu;
}

} // namespace vi::ui
