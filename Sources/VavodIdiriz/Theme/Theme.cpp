/*
 * Keeps the appearance in effect and builds fonts and the application palette from it. Fonts use
 * the bundled interface families, or while Fonts::ready() is false the system's general and fixed
 * fonts, and turn a pixel size into points through the primary screen's logical DPI. setAppearance
 * stores the new appearance before it rebuilds the palette, repaints and emits appearanceChanged,
 * so palette() and every ThemeColor resolved afterwards already give the new values.
 * installApplicationStyle needs an existing QApplication, since it sets the style, palette and
 * per-class fonts on it.
 */
#include "VavodIdiriz/Theme/Theme.h"

#include "Platform/Capture/Compositing.h"
#include "VavodIdiriz/Theme/AppStyle.h"
#include "VavodIdiriz/Theme/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace vi::ui {

namespace {

// The dark look is the application's own default.
Appearance current = Appearance::Dark;

// Point sizes are in 1/72 inch, so a pixel size becomes points by scaling with 72 over the logical
// DPI.
constexpr double pointsPerInch = 72.0;
// What Qt assumes when no screen exists yet.
constexpr double fallbackLogicalDpi = 96.0;

// Text sizes of Qt's own widgets: menu rows, message boxes and tool tips.
constexpr double menuTextSize = 13;
constexpr double messageTextSize = 13.5;
constexpr double tipTextSize = 12;

bool interfaceFontsReady() { return Fonts::ready(); }

// Before any screen exists the primary screen is null, and the fallback keeps the conversion
// defined.
double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : fallbackLogicalDpi;
}

QFont make(const QString& family, QFont::StyleHint hint, double size, Weight weight) {
    QFont font(family);
    font.setStyleHint(hint, QFont::PreferAntialias);
    // Unhinted outlines keep widths proportional between 1x and 2x pictures.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Weight holds the CSS weight numbers, which QFont::Weight uses as well, so the value is cast
    // across unchanged.
    font.setWeight(static_cast<QFont::Weight>(static_cast<int>(weight)));
    // At 96 DPI a 13-pixel font becomes 13 × 72 / 96 = 9.75 pt; at 144 DPI it becomes 6.5 pt,
    // which again renders 13 pixels tall.
    font.setPointSizeF(size * pointsPerInch / logicalDpi());
    return font;
}

} // namespace

// Created on the first call; the private constructor keeps it the only Theme object.
Theme& Theme::instance() {
    static Theme theme;
    return theme;
}

Appearance Theme::appearance() { return current; }

void Theme::setAppearance(Appearance appearance) {
    // Setting the appearance already in effect returns at once, with no repaint and no signal.
    if (appearance == current) {
        return;
    }
    current = appearance;
    // Only a QApplication has widgets and a widget palette; in a bare QCoreApplication or
    // QGuiApplication the cast yields null and only the stored appearance and the signal change.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setPalette(palette());
        QToolTip::setPalette(palette());
        // update() schedules a repaint, in which each widget resolves its ThemeColors against the
        // new appearance.
        for (QWidget* widget : QApplication::allWidgets()) {
            widget->update();
        }
    }
    // Emitted last, so receivers already see the new palette and appearance().
    emit instance().appearanceChanged(appearance);
}

QFont Theme::font(double size, Weight weight) { return font(size, weight, interfaceFontsReady()); }

QFont Theme::mono(double size, Weight weight) { return mono(size, weight, interfaceFontsReady()); }

// Readiness is a parameter here so callers can pick the family without consulting Fonts.
QFont Theme::font(double size, Weight weight, bool fontsReady) {
    const QString family = fontsReady ? QStringLiteral("Plus Jakarta Sans")
                                      : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return make(family, QFont::SansSerif, size, weight);
}

QFont Theme::mono(double size, Weight weight, bool fontsReady) {
    const QString family = fontsReady ? QStringLiteral("JetBrains Mono")
                                      : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font = make(family, QFont::Monospace, size, weight);
    font.setFixedPitch(true);
    return font;
}

// Taken by value, so the caller's font is left as it was; AbsoluteSpacing adds `tracking` pixels
// between letters whatever the font size.
QFont Theme::tracked(QFont font, double tracking) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

void Theme::installApplicationStyle() {
    // See-through rounded corners need a compositor on X11; the offscreen platform of the
    // pictures and tools composes itself.
    const bool translucentPanels =
        QGuiApplication::platformName() != QStringLiteral("xcb") || capture::compositingManagerRunning();
    // The palette is applied after the style, so it is the one in effect.
    QApplication::setStyle(new AppStyle(translucentPanels));
    QApplication::setPalette(palette());
    // Menus, tool tips and message boxes are Qt's own widgets: they take the interface font
    // from here, and tool tips their colours, which Qt keeps apart from the application's.
    const QFont rows = font(menuTextSize, Weight::Medium);
    // A font set by class name reaches every widget of that class or a subclass.
    QApplication::setFont(rows, "QMenu");
    QApplication::setFont(rows, "QMenuBar");
    QApplication::setFont(font(messageTextSize, Weight::Regular), "QMessageBox");
    QToolTip::setFont(font(tipTextSize, Weight::Medium));
    // Tool tips keep their own palette and font, apart from the application's, so both are set
    // here too.
    QToolTip::setPalette(palette());
}

QPalette Theme::palette() {
    QPalette p;
    // Each role is set for every colour group at once; the disabled text roles below then override
    // theirs.
    const auto set = [&p](QPalette::ColorRole role, const ThemeColor& color) {
        p.setColor(QPalette::All, role, color.resolved());
    };
    set(QPalette::Window, ink);
    set(QPalette::WindowText, text);
    set(QPalette::Base, well);
    set(QPalette::AlternateBase, panel);
    set(QPalette::ToolTipBase, raised);
    set(QPalette::ToolTipText, text);
    set(QPalette::PlaceholderText, faint);
    set(QPalette::Text, text);
    set(QPalette::Button, raised);
    set(QPalette::ButtonText, text);
    set(QPalette::BrightText, white);
    set(QPalette::Light, line2);
    set(QPalette::Midlight, line);
    set(QPalette::Mid, line2);
    set(QPalette::Dark, well);
    set(QPalette::Shadow, black);
    set(QPalette::Highlight, blue);
    set(QPalette::HighlightedText, white);
    set(QPalette::Link, accentLight);
    set(QPalette::LinkVisited, accentLight);
    // These lines must follow the set() calls, which would otherwise overwrite the disabled
    // colours with the All-group ones.
    p.setColor(QPalette::Disabled, QPalette::WindowText, faint.resolved());
    p.setColor(QPalette::Disabled, QPalette::Text, faint.resolved());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, faint.resolved());
    return p;
}

} // namespace vi::ui
