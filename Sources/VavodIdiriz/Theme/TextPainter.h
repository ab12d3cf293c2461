#pragma once

#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace vi::ui {

// One text run as it landed on the device: where (device pixels), in which palette colour
// and with what opacity. The picture checks hold every run to a contrast floor.
struct TextRun {
    QString text;
    QRectF deviceRect;
    QString colorName;
    QColor color;
    // Drawn by a disabled control: contrast rules exempt inactive parts of an interface.
    bool inactive = false;
};

// While one exists, drawn text counts as part of an inactive (disabled) control.
class InactiveText {
public:
    explicit InactiveText(bool inactive);
    ~InactiveText();
    InactiveText(const InactiveText&) = delete;
    InactiveText& operator=(const InactiveText&) = delete;

private:
    bool previous_;
};

// The one way painted views draw text. `flags` are Qt::AlignmentFlag and Qt::TextFlag values
// as QPainter::drawText takes them; the text is elided at the right when it would not fit on
// one line unless Qt::TextWordWrap is set.
void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
              const ThemeColor& color, double opacity = 1.0);

// The size a text takes, one line or wrapped to `width` (with Qt::TextWordWrap in flags).
QSizeF textSize(const QString& text, const QFont& font, int flags = 0, double width = 1e6);

// `text` broken into lines no wider than `width`: at word boundaries, and anywhere inside a word
// longer than a line (a path); each line trimmed, and a line of its own for each line break.
std::vector<QString> wrappedLines(const QString& text, const QFont& font, double width);

// While set, every drawn run is reported to the recorder (one at a time, on the GUI thread).
void setTextRecorder(std::function<void(const TextRun&)> recorder);

} // namespace vi::ui
