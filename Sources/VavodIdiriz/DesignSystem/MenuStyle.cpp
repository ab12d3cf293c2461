/*
 * Sets the font, the palette and the separator style sheet on a menu so that it follows the theme.
 */
#include "VavodIdiriz/DesignSystem/MenuStyle.h"

#include "VavodIdiriz/Theme/Theme.h"

#include <QMenu>

namespace vi::ui {

void styleMenu(QMenu& menu) {
    menu.setFont(Theme::font(13, Weight::Medium));
    QPalette palette = menu.palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Theme::faint.resolved());
    // A transparent Light role removes the light copy drawn under disabled text, so it is not
    // etched.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    menu.setPalette(palette);
    // HexArgb keeps the colour's alpha in the style sheet, as #AARRGGBB.
    menu.setStyleSheet(QStringLiteral("QMenu::separator { height: 1px; margin: 5px 10px; background: %1; }")
                           .arg(Theme::line2.resolved().name(QColor::HexArgb)));
}

} // namespace vi::ui
