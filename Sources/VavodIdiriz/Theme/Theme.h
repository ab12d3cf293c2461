#pragma once

#include "VavodIdiriz/Theme/Appearance.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QFont>
#include <QObject>
#include <QPalette>

namespace vi::ui {

// Font weights of the interface, as the CSS numbers Qt 6 uses.
enum class Weight { Regular = 400, Medium = 500, Semibold = 600, Bold = 700 };

// The one palette, the two interface fonts and the appearance in effect. Every view paints
// from here; a change of appearance emits appearanceChanged() once, rebuilds the application
// palette and repaints every window.
class Theme : public QObject {
    Q_OBJECT

public:
    static constexpr ThemeColor ink{"ink", 0x070A11, 0xE9EEF7};
    static constexpr ThemeColor surface{"surface", 0x0B0F18, 0xF6F8FC};
    static constexpr ThemeColor panel{"panel", 0x111723, 0xFFFFFF};
    static constexpr ThemeColor raised{"raised", 0x161D2B, 0xF1F4FA};
    static constexpr ThemeColor well{"well", 0x05070C, 0xDFE5F0};
    static constexpr ThemeColor line{"line", 0xFFFFFF, 0x1F2937, 0.085, 0.11};
    static constexpr ThemeColor line2{"line2", 0xFFFFFF, 0x1F2937, 0.15, 0.2};
    static constexpr ThemeColor hover{"hover", 0x7F7F7F, 0x7F7F7F, 0.13, 0.1};
    static constexpr ThemeColor text{"text", 0xF3F4F6, 0x152033};
    static constexpr ThemeColor dim{"dim", 0x9CA3AF, 0x475569};
    static constexpr ThemeColor faint{"faint", 0x6B7280, 0x7B8698};
    static constexpr ThemeColor blue{"blue", 0x6366F1, 0x4F46E5};
    static constexpr ThemeColor accentLight{"accentLight", 0x818CF8, 0x6366F1};
    static constexpr ThemeColor accentSoft{"accentSoft", 0x6366F1, 0x4F46E5, 0.16, 0.12};
    static constexpr ThemeColor accentFaint{"accentFaint", 0x6366F1, 0x4F46E5, 0.08, 0.06};
    static constexpr ThemeColor violet{"violet", 0x8B5CF6, 0x7C3AED};
    static constexpr ThemeColor zoom{"zoom", 0x4F8CFF, 0x2F6FEB};
    static constexpr ThemeColor red{"red", 0xFF4F5E, 0xE5374A};
    static constexpr ThemeColor green{"green", 0x22C55E, 0x16A34A};
    static constexpr ThemeColor stageTop{"stageTop", 0x0D1220, 0xF3F6FB};
    static constexpr ThemeColor stageBottom{"stageBottom", 0x070A11, 0xE1E7F1};
    // Plain white and black, the same in both appearances (labels on the accent, shadows).
    static constexpr ThemeColor white{"white", 0xFFFFFF, 0xFFFFFF};
    static constexpr ThemeColor black{"black", 0x000000, 0x000000};
    // A control that cannot be used now is drawn at this opacity, in both appearances: still
    // readable, plainly not at hand.
    static constexpr double disabledOpacity = 0.45;

    // The space before the logo in the header row of the main window's screens (the home
    // screen's header and the editor's title bar), so the mark stays put from one screen to the
    // next. The window keeps the window manager's decorations, so nothing sits under a title bar.
    static constexpr int headerInset = 18;

    // The object that emits appearanceChanged().
    static Theme& instance();

    static Appearance appearance();
    // Sets the appearance in effect; a change rebuilds the application palette (when a
    // QApplication exists), emits appearanceChanged() and repaints every widget.
    static void setAppearance(Appearance appearance);

    // The interface font ("Plus Jakarta Sans") and the font of values and times ("JetBrains
    // Mono"), `size` device-independent pixels tall at any font DPI, fractions kept. While the
    // interface fonts are not registered, the system's general and fixed fonts stand in at the
    // same size and weight.
    static QFont font(double size, Weight weight);
    static QFont mono(double size, Weight weight);
    // The same with the fonts' readiness given, for callers that decide it themselves.
    static QFont font(double size, Weight weight, bool fontsReady);
    static QFont mono(double size, Weight weight, bool fontsReady);
    // `font` with letter tracking in pixels.
    static QFont tracked(QFont font, double tracking);

    // The application palette made from the colours in effect, so menus, tooltips and text
    // fields never take the desktop's theme.
    static QPalette palette();
    // Gives the application its style (Fusion, with menus, tool tips and message boxes drawn
    // from the Theme; see AppStyle), that palette and the interface font for Qt's own widgets,
    // so nothing of the desktop's theme shows. Called once a QApplication exists and the fonts
    // are registered, before any window.
    static void installApplicationStyle();

signals:
    void appearanceChanged(vi::ui::Appearance appearance);

private:
    Theme() = default;
};

} // namespace vi::ui
