#pragma once

#include <QProxyStyle>

namespace vi::ui {

// The application's style: Fusion for what the design system does not paint itself, with the
// menus, tool tips and message boxes drawn from the Theme in the appearance in effect: a
// rounded panel with a hairline border and padding, rows with a rounded hover, section titles
// dimmer and smaller than the rows, shortcuts in the tertiary colour, a painted warning sign,
// and buttons without icons. Scroll bars are a thin rounded handle on no track, without arrows.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Corner radius of menu and tool tip panels, and of a menu row's hover.
    static constexpr double panelRadius = 10;
    static constexpr double tipRadius = 7;
    static constexpr double rowRadius = 6;
    // Padding inside a menu's border, and a row's height and side padding.
    static constexpr int menuPadding = 5;
    static constexpr int rowHeight = 28;
    static constexpr int rowSidePadding = 10;
    static constexpr int sectionHeight = 26;
    static constexpr int separatorHeight = 9;
    // A scroll bar's breadth, the inset of its handle inside it, and the handle's shortest length
    // (long enough to grab).
    static constexpr int scrollBarExtent = 10;
    static constexpr int scrollHandleInset = 2;
    static constexpr int scrollHandleMinimum = 28;

    // Whether panels get see-through rounded corners; without a compositing window manager
    // on X11 they are cut to their rounded shape instead.
    explicit AppStyle(bool translucentPanels);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    bool translucentPanels_;
};

} // namespace vi::ui
