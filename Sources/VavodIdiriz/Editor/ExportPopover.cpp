/*
 * Builds the export popover and keeps it a pure reflection of the model. The window is a column:
 * the heading, one FormatRow per output format, the quality and frame-rate pickers, the failure
 * text and the run button. Each control writes straight to the model, and the model's format,
 * scale, frame-rate and failure signals all lead to refresh. refresh rebuilds every widget's state
 * from the model, so the widgets keep no choice of their own. showBelow sizes, places and opens it
 * under an anchor, setArrowX keeps the painted arrow over that anchor, and paintEvent draws the
 * rounded body joined with the arrow.
 */
#include "VavodIdiriz/Editor/ExportPopover.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Editor/FormatRow.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr int margin = 18;
constexpr int partSpacing = 14;
constexpr int rowSpacing = 6;
constexpr int pickerHeight = 28;
constexpr int buttonHeight = 40;
constexpr double cornerRadius = 12;
// The popover keeps this far from the screen's edges.
constexpr int screenMargin = 8;

// Fonts are passed around as functions and built anew on each call, never stored in a widget.
QFont headingFont() { return Theme::tracked(Theme::font(11, Weight::Bold), 1.3); }
QFont captionFont() { return Theme::font(12, Weight::Semibold); }
QFont failureFont() { return Theme::font(12, Weight::Medium); }

// A one-line painted caption.
class Caption : public QWidget {
public:
    Caption(QString text, QFont (*font)(), const ThemeColor& color) : text_(std::move(text)), font_(font), color_(color) {
        setAccessibleName(text_);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return textSize(text_, font_()).toSize() + QSize(1, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawText(painter, rect(), Qt::AlignLeft | Qt::AlignVCenter, text_, font_(), color_);
    }

private:
    QString text_;
    QFont (*font_)();
    ThemeColor color_;
};

// Returns a layout for the caller to add: the dim caption over the control, rowSpacing apart.
QVBoxLayout* captioned(const QString& caption, QWidget* control) {
    auto* group = new QVBoxLayout;
    group->setSpacing(rowSpacing);
    group->addWidget(new Caption(caption, captionFont, Theme::dim));
    group->addWidget(control);
    return group;
}

// Formats match by value(); the order of `formats` does not matter.
bool contains(const std::vector<OutputFormat>& formats, OutputFormat format) {
    return std::any_of(formats.begin(), formats.end(), [&](OutputFormat f) { return f.value() == format.value(); });
}

// The first format in allCases whose label matches gives "label rawValue"; a label matching none
// comes back unchanged.
QString formatName(const std::string& label) {
    // The failure names the format by its label; its ratio follows, as while it was written.
    for (OutputFormat format : OutputFormat::allCases()) {
        if (format.label() == label) return QString::fromStdString(label + " " + std::string(format.rawValue()));
    }
    return QString::fromStdString(label);
}

} // namespace

namespace {
// 330 - 2 × 18 = 294 points.
constexpr int contentWidth = ExportPopover::popoverWidth - 2 * margin;
} // namespace

// 0 or 1 format gives "Export video", 3 gives "Export 3 videos"; with 0 the button is disabled
// anyway.
QString ExportPopover::buttonLabel(std::size_t formats) {
    return formats < 2 ? QStringLiteral("Export video") : QStringLiteral("Export %1 videos").arg(formats);
}

ExportPopover::ExportPopover(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), model_(std::move(model)),
      quality_(new SegmentedControl({{QVariant(1.0), QStringLiteral("1080p")}, {QVariant(2.0), QStringLiteral("4K")}},
                                    pickerHeight)),
      frameRate_(new SegmentedControl(
          {{QVariant(30.0), QStringLiteral("30 fps")}, {QVariant(60.0), QStringLiteral("60 fps")}}, pickerHeight)),
      failures_(new TextBlock(failureFont, Theme::red)), export_(new AccentButton(QString(), buttonHeight)) {
    // The area outside the painted shape, at the corners and beside the arrow, stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(popoverWidth);
    setAccessibleName(QStringLiteral("Export"));
    auto* column = new QVBoxLayout(this);
    // The body begins below the arrow's band, so the top margin is 18 + 8 = 26.
    column->setContentsMargins(margin, margin + arrowHeight, margin, margin);
    column->setSpacing(partSpacing);
    // The window takes its layout's size, so it grows and shrinks with the lines of the failure
    // text.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(new Caption(QStringLiteral("EXPORT"), headingFont, Theme::faint));

    auto* rows = new QVBoxLayout;
    rows->setSpacing(rowSpacing);
    // Row i shows the i-th of allCases, so the rows keep that order; `i` is captured by value for
    // its toggle.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i] = new FormatRow(OutputFormat::allCases()[i]);
        rows_[i]->setFixedWidth(contentWidth);
        rows->addWidget(rows_[i]);
        connect(rows_[i], &FormatRow::toggled, this, [this, i] { toggle(i); });
    }
    column->addLayout(rows);
    // Every part is as wide as the content, so a long failure wraps instead of widening it.
    for (QWidget* part : std::initializer_list<QWidget*>{quality_, frameRate_, failures_}) part->setFixedWidth(contentWidth);
    column->addLayout(captioned(QStringLiteral("Quality"), quality_));
    column->addLayout(captioned(QStringLiteral("Frame rate"), frameRate_));
    column->addWidget(failures_);
    export_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    export_->setFixedWidth(contentWidth);
    column->addWidget(export_);

    connect(quality_, &SegmentedControl::picked, this, [this](const QVariant& v) { model_->setExportScale(v.toDouble()); });
    connect(frameRate_, &SegmentedControl::picked, this, [this](const QVariant& v) { model_->setExportFPS(v.toDouble()); });
    connect(export_, &AccentButton::clicked, this, &ExportPopover::runExport);
    // A Return pressed on a focused row, picker or button reaches that child first. The filter
    // turns it into runExport before the child can use it.
    for (QWidget* focusable : std::initializer_list<QWidget*>{quality_, frameRate_, export_}) focusable->installEventFilter(this);
    for (FormatRow* row : rows_) row->installEventFilter(this);

    // Any of the four model changes redraws the whole popover.
    for (auto changed : {&EditorModel::exportFormatsChanged, &EditorModel::exportScaleChanged, &EditorModel::exportFPSChanged,
                         &EditorModel::exportFailuresChanged}) {
        connect(model_.get(), changed, this, &ExportPopover::refresh);
    }
    refresh();
}

void ExportPopover::refresh() {
    const auto& formats = model_->exportFormats();
    for (FormatRow* row : rows_) {
        row->setOn(contains(formats, row->format()));
        // Each row takes the current export scale as well as its ticked state.
        row->setScale(model_->exportScale());
    }
    // The model's scale and rate select by QVariant, against the 1.0/2.0 and 30.0/60.0 values the
    // pickers were built with.
    quality_->setSelected(QVariant(model_->exportScale()));
    frameRate_->setSelected(QVariant(model_->exportFPS()));
    export_->setLabel(buttonLabel(formats.size()));
    // With no format ticked the button is disabled, which also makes runExport, and so Return, do
    // nothing.
    export_->setEnabled(!formats.empty());
    failures_->setText(failuresText());
    failures_->setVisible(!model_->exportFailures().empty());
}

QString ExportPopover::failuresText() const {
    QStringList lines;
    for (const auto& failure : model_->exportFailures()) {
        lines << formatName(failure.format) + QStringLiteral(" failed: ") + QString::fromStdString(failure.message);
    }
    return lines.join(QLatin1Char('\n'));
}

// Kept in the fixed format order, whatever order the set had.
void ExportPopover::toggle(std::size_t row) {
    const OutputFormat format = rows_[row]->format();
    std::vector<OutputFormat> next;
    const auto& formats = model_->exportFormats();
    const bool on = contains(formats, format);
    for (OutputFormat f : OutputFormat::allCases()) {
        const bool chosen = f.value() == format.value() ? !on : contains(formats, f);
        if (chosen) next.push_back(f);
    }
    model_->setExportFormats(std::move(next));
}

// The enabled check guards the Return paths, which bypass the button. The popover hides before the
// run starts.
void ExportPopover::runExport() {
    if (!export_->isEnabled()) return;
    hide();
    model_->exportVideos();
    emit exportStarted();
}

// Returning true consumes the key, so the child never sees Return or Enter.
bool ExportPopover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runExport();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ExportPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runExport();
        return;
    }
    // Escape, or Ctrl+E with no other modifier, closes the popover from inside it. The key that
    // opened it therefore also shuts it while the popup holds the keyboard.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_E && event->modifiers() == Qt::ControlModifier)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The tip stays within 12 + 9 = 21 and 330 - 21 = 309, so the arrow's base never reaches the
// rounded corners.
void ExportPopover::setArrowX(double x) {
    arrowX_ = std::clamp(x, cornerRadius + arrowHalfWidth, popoverWidth - cornerRadius - arrowHalfWidth);
    update();
}

// adjustSize() first, so the layout's current height is in place before the window is moved and
// shown.
void ExportPopover::showBelow(QWidget* anchor) {
    adjustSize();
    const QPoint tip = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    int left = tip.x() - popoverWidth / 2;
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // std::max keeps the upper bound at least the lower on a screen narrower than the popover.
        // On a screen spanning 0 to 1919 with the tip at x 1900, left goes from 1735 to 1919 - 8 -
        // 330 = 1581. The arrow asks for 319 and is clamped to 309.
        left = std::clamp(left, area.left() + screenMargin, std::max(area.left() + screenMargin, area.right() - screenMargin - popoverWidth));
    }
    setArrowX(tip.x() - left);
    move(left, tip.y());
    show();
    activateWindow();
    // Focus starts on the first row, so Tab and Space begin there.
    if (rows_[0] != nullptr) rows_[0]->setFocus(Qt::PopupFocusReason);
}

void ExportPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void ExportPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-point offsets put the one-point stroke on pixel centres; the body starts below the
    // arrow's band.
    const QRectF body(0.5, arrowHeight + 0.5, width() - 1, height() - arrowHeight - 1);
    QPainterPath shape = continuousRect(body, cornerRadius);
    QPainterPath arrow;
    // The arrow's base sits one point inside the body's top edge, so the united shape has no
    // stroke across it.
    arrow.moveTo(arrowX_ - arrowHalfWidth, arrowHeight + 1);
    arrow.lineTo(arrowX_, 0.5);
    arrow.lineTo(arrowX_ + arrowHalfWidth, arrowHeight + 1);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.fillPath(shape, Theme::surface.resolved());
    painter.setPen(QPen(Theme::line2.resolved(), 1));
    painter.drawPath(shape);
}

} // namespace vi::ui
