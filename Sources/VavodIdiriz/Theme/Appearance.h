#pragma once

#include <QStringView>

namespace vi::ui {

// The two looks every colour has a value for.
enum class Appearance { Dark, Light };

// The best match for an appearance name among "dark" and "light": only a name meaning dark
// gives the dark look; any other name, an empty one included, gives the light look.
Appearance bestMatch(QStringView name);

// The user's "appearance" setting without "System": "Light" gives the light look and any
// other word, an absent setting included, the dark one. "System" is resolved by the caller
// (see AppearanceSetting), which asks the desktop.
Appearance appearanceForSettingWord(QStringView word);

} // namespace vi::ui
