#include "VavodIdiriz/Theme/AppStyle.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

// The sign of a message box, in points; drawn at 1x and 2x.
constexpr int signSide = 40;
// A warning's amber, the same in both appearances (as the level meter's).
constexpr QColor warningAmber{0xF5, 0xB8, 0x3D};
// A menu row's pieces: the mark of a checked row, a row's symbol, and the gaps after them.
constexpr int checkSide = 14;
constexpr int iconSide = 16;
constexpr int columnGap = 8;
// Between a row's label and its shortcut, and the width the arrow of a submenu takes.
constexpr int shortcutGap = 28;
constexpr int arrowWidth = 14;
// The padding of a tool tip's text inside its border (Qt adds one pixel).
constexpr int tipPadding = 6;
// Room added on either side of a dialog button's label: the base style's few pixels leave a
// label of several words ("Leave and Lose Them") touching its border.
constexpr int buttonSidePadding = 10;

QFont sectionFont() { return Theme::tracked(Theme::font(11, Weight::Semibold), 0.2); }

bool panelOf(const QWidget* widget) {
    return widget != nullptr && (qobject_cast<const QMenu*>(widget) != nullptr || widget->inherits("QTipLabel"));
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A panel's rounded fill with a hairline border inside its edge.
void paintPanel(QPainter* painter, const QRect& rect, double radius, const ThemeColor& fill, bool translucent) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // An opaque window is cut to shape by its mask: the corners are filled so no stale
    // pixels show along the cut.
    if (!translucent) painter->fillRect(rect, fill.resolved());
    const QRectF edge = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(Theme::line2.resolved(), 1));
    painter->setBrush(fill.resolved());
    painter->drawPath(rounded(edge, radius));
    painter->restore();
}

QRegion roundedRegion(const QRect& rect, double radius) {
    return QRegion(rounded(QRectF(rect), radius).toFillPolygon().toPolygon());
}

// The sign of a message box: an amber triangle with "!", a red disc with "!", or an accent disc
// with "i" or "?".
QPixmap signPixmap(QStyle::StandardPixmap kind, double ratio) {
    QPixmap pixmap(QSize(signSide, signSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 2, signSide - 4, signSide - 4);
    QString mark = QStringLiteral("!");
    QColor markColor = Theme::white.resolved();
    QRectF markBox = box;
    if (kind == QStyle::SP_MessageBoxWarning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top() + 1);
        triangle.lineTo(box.right(), box.bottom() - 2);
        triangle.lineTo(box.left(), box.bottom() - 2);
        triangle.closeSubpath();
        painter.setPen(QPen(warningAmber, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(warningAmber);
        painter.drawPath(triangle);
        markColor = QColor(0x1B, 0x1F, 0x2A);
        markBox = box.adjusted(0, box.height() * 0.22, 0, 0);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kind == QStyle::SP_MessageBoxCritical ? Theme::red.resolved() : Theme::blue.resolved());
        painter.drawEllipse(box);
        if (kind == QStyle::SP_MessageBoxInformation) mark = QStringLiteral("i");
        if (kind == QStyle::SP_MessageBoxQuestion) mark = QStringLiteral("?");
    }
    painter.setPen(markColor);
    painter.setFont(Theme::font(signSide * 0.5, Weight::Bold));
    painter.drawText(markBox, Qt::AlignCenter, mark);
    painter.end();
    return pixmap;
}

// A submenu's arrow: a small chevron pointing right.
void drawArrow(QPainter* painter, const QRectF& box, const QColor& color) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    painter->drawPolyline(QPolygonF({c + QPointF(-2, -4), c + QPointF(2, 0), c + QPointF(-2, 4)}));
    painter->restore();
}

// A menu text as shown: "&" marks the next letter as the row's key and "&&" stands for "&".
QString withoutMnemonic(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// A text's width as drawn, rounded up: a width rounded to the nearest pixel can be a fraction
// short of what the text takes, which cut the last letters of a menu's longest row.
int textWidth(const QString& text, const QFont& font) { return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))); }

void drawMenuRow(const QStyleOptionMenuItem& item, QPainter* painter) {
    const bool enabled = (item.state & QStyle::State_Enabled) != 0;
    const bool selected = enabled && (item.state & QStyle::State_Selected) != 0;
    const QRectF row = item.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::hover.resolved());
        painter->drawPath(rounded(row, AppStyle::rowRadius));
    }
    double x = row.left() + AppStyle::rowSidePadding;
    const double middle = row.center().y();
    if (item.menuHasCheckableItems) {
        if (item.checked) {
            drawIcon(*painter, QStringLiteral("checkmark"), QRectF(x, middle - checkSide / 2.0, checkSide, checkSide),
                     enabled ? Theme::accentLight : Theme::faint, 1.0, Weight::Bold);
        }
        x += checkSide + columnGap;
    }
    if (item.maxIconWidth > 0) {
        if (!item.icon.isNull()) {
            const QRect place(int(x), int(middle - iconSide / 2.0), iconSide, iconSide);
            item.icon.paint(painter, place, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        }
        x += iconSide + columnGap;
    }
    const qsizetype tab = item.text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? item.text : item.text.left(tab);
    const QString shortcut = tab < 0 ? QString() : item.text.mid(tab + 1);
    double right = row.right() - AppStyle::rowSidePadding;
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        drawArrow(painter, QRectF(right - arrowWidth, row.top(), arrowWidth, row.height()),
                  (enabled ? Theme::dim : Theme::faint).resolved());
        right -= arrowWidth;
    }
    // Through the one text painter, as every painted view: pictures see the runs, and a label
    // that fits to within rounding is never cut.
    const InactiveText inactive(!enabled);
    if (!shortcut.isEmpty()) {
        drawText(*painter, QRectF(x, row.top(), right - x, row.height()), Qt::AlignRight | Qt::AlignVCenter, shortcut,
                 item.font, Theme::faint);
        right -= textWidth(shortcut, item.font) + shortcutGap;
    }
    drawText(*painter, QRectF(x, row.top(), right - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
             withoutMnemonic(label), item.font, enabled ? Theme::text : Theme::faint);
    painter->restore();
}

} // namespace

AppStyle::AppStyle(bool translucentPanels)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), translucentPanels_(translucentPanels) {}

void AppStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (translucentPanels_ && panelOf(widget)) widget->setAttribute(Qt::WA_TranslucentBackground, true);
}

void AppStyle::unpolish(QWidget* widget) {
    if (translucentPanels_ && panelOf(widget)) widget->setAttribute(Qt::WA_TranslucentBackground, false);
    QProxyStyle::unpolish(widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return menuPadding;
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_ToolTipLabelFrameWidth:
        return tipPadding - 1;
    case PM_MessageBoxIconSize:
        return signSide;
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return scrollHandleMinimum;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_Menu_Mask:
    case SH_ToolTip_Mask: {
        // See-through corners where a compositor shows them; otherwise the window is cut.
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (translucentPanels_ || option == nullptr || mask == nullptr) return 0;
        mask->region = roundedRegion(option->rect, hint == SH_Menu_Mask ? panelRadius : tipRadius);
        return 1;
    }
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_Menu_SupportsSections:
        return 1;
    case SH_ToolTipLabel_Opacity:
        return 255;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
    if (type == CT_PushButton) {
        return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(2 * buttonSidePadding, 0);
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || item == nullptr) return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        if (item->text.isEmpty()) return {size.width(), separatorHeight};
        return {QFontMetrics(sectionFont()).horizontalAdvance(item->text) + 2 * rowSidePadding, sectionHeight};
    }
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? item->text : item->text.left(tab);
    int width = 2 * rowSidePadding + textWidth(withoutMnemonic(label), item->font);
    if (item->menuHasCheckableItems) width += checkSide + columnGap;
    if (item->maxIconWidth > 0) width += iconSide + columnGap;
    // The menu adds the widest shortcut itself, rounded to the nearest pixel; the gap before it
    // is the row's, with the pixel that rounding may have taken.
    if (tab >= 0 || item->reservedShortcutWidth > 0) width += shortcutGap + 1;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) width += arrowWidth;
    return {width, rowHeight};
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    case PE_PanelMenu:
        paintPanel(painter, option->rect, panelRadius, Theme::panel, translucentPanels_);
        return;
    case PE_FrameMenu:
        return; // the panel draws its own border
    case PE_PanelTipLabel:
        paintPanel(painter, option->rect, tipRadius, Theme::raised, translucentPanels_);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuEmptyArea) return; // the panel is the background
    if (element != CE_MenuItem || item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    switch (item->menuItemType) {
    case QStyleOptionMenuItem::Separator:
        painter->save();
        if (item->text.isEmpty()) {
            const double y = item->rect.center().y() + 0.5;
            painter->setPen(QPen(Theme::line2.resolved(), 1));
            painter->drawLine(QPointF(item->rect.left() + rowSidePadding / 2.0, y),
                              QPointF(item->rect.right() - rowSidePadding / 2.0, y));
        } else {
            // A section's title: smaller and dimmer than the rows under it.
            painter->setFont(sectionFont());
            painter->setPen(Theme::faint.resolved());
            painter->drawText(item->rect.adjusted(rowSidePadding, 4, -rowSidePadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              item->text);
        }
        painter->restore();
        return;
    case QStyleOptionMenuItem::Normal:
    case QStyleOptionMenuItem::DefaultItem:
    case QStyleOptionMenuItem::SubMenu:
        drawMenuRow(*item, painter);
        return;
    default:
        return; // margins, tear-offs and scrollers are plain panel
    }
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) {
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
    case SP_MessageBoxInformation:
    case SP_MessageBoxQuestion: {
        QIcon sign;
        sign.addPixmap(signPixmap(icon, 1.0));
        sign.addPixmap(signPixmap(icon, 2.0));
        return sign;
    }
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                               const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) return QProxyStyle::subControlRect(control, option, subControl, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect groove = bar->rect;
    const int length = horizontal ? groove.width() : groove.height();
    const int range = bar->maximum - bar->minimum;
    // The handle's share of the bar is the page's share of the whole content.
    int handle = range <= 0 ? length
                            : static_cast<int>(static_cast<qint64>(length) * bar->pageStep / (range + bar->pageStep));
    handle = std::clamp(handle, std::min(scrollHandleMinimum, length), length);
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(groove.left() + from, groove.top(), size, groove.height())
                          : QRect(groove.left(), groove.top() + from, groove.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return groove;
    case SC_ScrollBarSlider:
        return span(start, handle);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + handle, length - start - handle);
    default:
        return {}; // no arrow buttons, no first/last buttons
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // No track: the view's own ground shows through, as everywhere else in the interface.
    if (bar->maximum <= bar->minimum) return;
    const QRectF handle = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                              .adjusted(scrollHandleInset, scrollHandleInset, -scrollHandleInset, -scrollHandleInset);
    if (handle.isEmpty()) return;
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider) != 0 && (bar->state & (State_MouseOver | State_Sunken)) != 0;
    const ThemeColor& ink = active ? Theme::dim : Theme::faint;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink.resolved());
    const double radius = std::min(handle.width(), handle.height()) / 2;
    painter->drawRoundedRect(handle, radius, radius);
    painter->restore();
}

} // namespace vi::ui
