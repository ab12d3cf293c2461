/*
 * Draws a running export as one row: a stretching label, a fixed-width track and a fixed-width
 * percent. setLabel and setWaitingFor store the format and the awaited file, and showText builds
 * the label from both. The waiting text wins while a file is named, and a named file also hides
 * the track and percent. setFraction feeds the track directly and the percent through percent(),
 * which clamps and floors.
 */
#include "VavodIdiriz/Editor/ExportProgress.h"

#include "VavodIdiriz/DesignSystem/ProgressTrack.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr int itemSpacing = 10;
constexpr int leadingSpace = 6;
constexpr double percentNudge = 1e-9;

QFont progressLabelFont() { return Theme::font(12, Weight::Semibold); }
QFont percentFont() { return Theme::mono(11.5, Weight::Semibold); }

} // namespace

// One line of text in one colour and alignment.
class ExportProgress::Text : public QWidget {
public:
    Text(QFont (*font)(), const ThemeColor& color, Qt::Alignment alignment) : font_(font), color_(color), alignment_(alignment) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QString text() const { return text_; }
    void setText(const QString& text) {
        // An unchanged text costs neither a repaint nor a layout.
        if (text == text_) return;
        // A text of a fixed width (the percent) repaints alone; only a text that sizes itself asks
        // the title bar for a new layout, and only when its width changed.
        const bool resized = minimumWidth() != maximumWidth() &&
                             textSize(text, font_()).width() != textSize(text_, font_()).width();
        text_ = text;
        setAccessibleName(text);
        if (resized) updateGeometry();
        update();
    }
    QSize sizeHint() const override { return textSize(text_, font_()).toSize() + QSize(1, 0); }
    // A zero minimum width lets the stretching label shrink below its text in a narrow bar instead
    // of pushing the track and percent out.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawText(painter, rect(), static_cast<int>(alignment_ | Qt::AlignVCenter), text_, font_(), color_);
    }

private:
    QFont (*font_)();
    ThemeColor color_;
    Qt::Alignment alignment_;
    QString text_;
};

ExportProgress::ExportProgress(QWidget* parent)
    : QWidget(parent), label_(new Text(progressLabelFont, Theme::dim, Qt::AlignLeft)), track_(new ProgressTrack(trackHeight, nullptr)),
      percent_(new Text(percentFont, Theme::text, Qt::AlignRight)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(leadingSpace, 0, 0, 0);
    row->setSpacing(itemSpacing);
    // The label takes all the spare width; the track and percent keep theirs.
    row->addWidget(label_, 1);
    track_->setFixedWidth(trackWidth);
    row->addWidget(track_, 0, Qt::AlignVCenter);
    percent_->setFixedWidth(percentWidth);
    row->addWidget(percent_, 0, Qt::AlignVCenter);
    // Starts at "Exporting " with an empty format and "0%".
    setLabel(QString());
    setFraction(0);
}

void ExportProgress::setLabel(const QString& label) {
    format_ = label;
    showText();
}

void ExportProgress::setWaitingFor(const QString& file) {
    waitingFor_ = file;
    // The track and percent show only while no file is awaited; an empty name brings them back.
    track_->setVisible(file.isEmpty());
    percent_->setVisible(file.isEmpty());
    showText();
}

void ExportProgress::showText() {
    label_->setText(waitingFor_.isEmpty() ? QStringLiteral("Exporting ") + format_
                                          : QStringLiteral("Waiting for another export of \u201c%1\u201d").arg(waitingFor_));
}

void ExportProgress::setFraction(double fraction) {
    track_->setFraction(fraction);
    percent_->setText(percent(fraction));
}

QString ExportProgress::text() const { return label_->text(); }

QString ExportProgress::percentText() const { return percent_->text(); }

QString ExportProgress::percent(double fraction) {
    // Infinite or NaN fractions read 0%, and out-of-range ones are clamped: -0.2 gives "0%", 1.5
    // gives "100%". The value is floored, not rounded, so 0.999 reads "99%" until the run truly
    // ends.
    const double share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // The nudge keeps a product like 0.29 × 100 = 28.999… from reading one percent short.
    return QString::number(static_cast<int>(std::floor(share * 100 + percentNudge))) + QLatin1Char('%');
}

} // namespace vi::ui
