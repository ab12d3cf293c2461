/*
 * Maps words to looks: bestMatch ignores case, while a setting word must be exactly "Light".
 */
#include "VavodIdiriz/Theme/Appearance.h"

namespace vi::ui {

Appearance bestMatch(QStringView name) {
    return name.compare(u"dark", Qt::CaseInsensitive) == 0 ? Appearance::Dark : Appearance::Light;
}

Appearance appearanceForSettingWord(QStringView word) {
    return word == u"Light" ? Appearance::Light : Appearance::Dark;
}

} // namespace vi::ui
