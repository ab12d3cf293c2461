/*
 * Draws text in a theme colour, eliding single-line text at the right, and can report each drawn
 * run to one process-wide recorder with its device rectangle, palette name, final colour and
 * inactive flag. InactiveText scopes save and restore a file-level flag, so nested scopes stack
 * and ending one brings back the state before it. textSize measures against a box of unbounded
 * height, and wrappedLines lays out each newline-separated paragraph with QTextLayout.
 */
#include "VavodIdiriz/Theme/TextPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vi::ui {

namespace {

// A function-local static, so it exists on first use; it stays empty, and drawText reports
// nothing, until setTextRecorder assigns a callback.
std::function<void(const TextRun&)>& recorder() {
    static std::function<void(const TextRun&)> instance;
    return instance;
}

bool inactiveText = false;

} // namespace

// Once any enclosing scope marked text inactive, a nested scope with false keeps it inactive; the
// destructor restores the saved value, so scopes must end in reverse order of creation.
InactiveText::InactiveText(bool inactive) : previous_(inactiveText) { inactiveText = inactiveText || inactive; }

InactiveText::~InactiveText() { inactiveText = previous_; }

void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
              const ThemeColor& color, double opacity) {
    // Nothing is drawn and no run is reported for empty text or an empty rectangle.
    if (text.isEmpty() || rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    QColor resolved = color.resolved();
    // The opacity scales the colour's own alpha: line2 in the dark look (alpha 0.15) at opacity
    // 0.5 paints at 0.075.
    resolved.setAlphaF(static_cast<float>(resolved.alphaF() * opacity));
    painter.setPen(resolved);
    const QFontMetricsF metrics(font, painter.device());
    QString shown = text;
    // The half-pixel slack keeps rounding from eliding text that fits: with a width of 100, an
    // advance of 100.4 is drawn whole.
    if ((flags & Qt::TextWordWrap) == 0 && metrics.horizontalAdvance(text) > rect.width() + 0.5) {
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    }
    QRectF drawn;
    painter.drawText(rect, flags, shown, &drawn);
    if (recorder()) {
        // The run is reported only as far as it lies inside the target rectangle, in device
        // pixels, with an alpha that also includes the painter's opacity.
        const QRectF visible = drawn.intersected(rect);
        recorder()({shown, painter.deviceTransform().mapRect(visible), QString::fromLatin1(color.name),
                    QColor::fromRgbF(resolved.redF(), resolved.greenF(), resolved.blueF(),
                                     static_cast<float>(resolved.alphaF() * painter.opacity())),
                    inactiveText});
    }
    painter.restore();
}

QSizeF textSize(const QString& text, const QFont& font, int flags, double width) {
    const QFontMetricsF metrics(font);
    // A height of 1e6 leaves only the width to limit wrapping; both sides are rounded up to whole
    // pixels.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text);
    return {std::ceil(bounds.width()), std::ceil(bounds.height())};
}

void setTextRecorder(std::function<void(const TextRun&)> recorder_) { recorder() = std::move(recorder_); }

std::vector<QString> wrappedLines(const QString& text, const QFont& font, double width) {
    std::vector<QString> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trimming drops the spaces a break leaves at either end of a line.
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // An empty paragraph, such as the middle one of "a\n\nb", adds an empty entry so the break
        // shows as a blank line.
        if (paragraph.isEmpty()) lines.emplace_back();
    }
    return lines;
}

} // namespace vi::ui
