/*
 * Lays out and paints the transport strip under the player from the shared EditorModel. Clicks
 * call the model's operations directly, and the model's signals call refresh, which copies the
 * playing state, volume and zoom into the child widgets and repaints. Positions come from fixed
 * constants in place, which runs on every resize. paintEvent draws the two times, the separator
 * and the speaker icon relative to where place put the widgets, so their positions depend on place
 * having run.
 */
#include "VavodIdiriz/Editor/TransportBar.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/AddMenu.h"
#include "VavodIdiriz/Editor/MiniSlider.h"
#include "VavodIdiriz/Editor/PlayButton.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Precise.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr double sideMargin = 22;
constexpr double buttonSide = 32;
// Leading group.
constexpr double leadingGap = 6;
constexpr double afterAddMenu = 4;
// Centre group.
constexpr double centreGap = 10;
constexpr double timeWidth = 66;
// Time, gap, to-start, gap, play disc, gap, to-end, gap, length: two readouts, two buttons, the
// play disc and four gaps.
constexpr double centreWidth = 2 * timeWidth + 2 * buttonSide + PlayButton::diameter + 4 * centreGap;
// Trailing group.
constexpr double trailingGap = 8;
constexpr double speakerWidth = 18;
constexpr double speakerSide = 15;
constexpr double sliderWidth = 92;
constexpr double separatorHeight = 18;
constexpr double separatorMargin = 4;

QFont timeFont() { return Theme::mono(13, Weight::Semibold); }

} // namespace

TransportBar::TransportBar(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setFixedHeight(barHeight);
    add_ = new AddMenu(model_, this);
    split_ = addButton(QStringLiteral("scissors"), QStringLiteral("Split at the playhead (S)"));
    frameBack_ = addButton(QStringLiteral("backward.frame"), QStringLiteral("Back one frame (\u2190)"));
    frameForward_ = addButton(QStringLiteral("forward.frame"), QStringLiteral("Forward one frame (\u2192)"));
    // Under the buttons beside it: its shadow's room overlaps theirs, and their clicks are theirs.
    play_ = new PlayButton(this);
    toStart_ = addButton(QStringLiteral("backward.end.fill"), QStringLiteral("To the start"));
    toEnd_ = addButton(QStringLiteral("forward.end.fill"), QStringLiteral("To the end"));
    volume_ = new MiniSlider(this);
    zoomOut_ = addButton(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Show more of the timeline"));
    zoomIn_ = addButton(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom into the timeline"));

    EditorModel* m = model_.get();
    connect(split_, &ToolButton::clicked, this, [m] { m->split(); });
    connect(frameBack_, &ToolButton::clicked, this, [m] { m->step(-1, 0); });
    connect(frameForward_, &ToolButton::clicked, this, [m] { m->step(1, 0); });
    connect(toStart_, &ToolButton::clicked, this, [m] { m->seek(0); });
    connect(play_, &PlayButton::clicked, this, [m] { m->togglePlay(); });
    // endMargin comes off the output length, held at 0; e.g. a 0.03 s plan seeks to 0, a 10 s plan
    // to 9.95.
    connect(toEnd_, &ToolButton::clicked, this, [m] { m->seek(std::max(0.0, m->plan().outputDuration() - endMargin)); });
    connect(volume_, &MiniSlider::moved, this, [m](double value) { m->setVolume(value); });
    // zoomedOut and zoomedIn hold the result within the bounds, so a press at a bound sets the
    // same value again.
    connect(zoomOut_, &ToolButton::clicked, this, [m] { m->setTimelineZoom(zoomedOut(m->timelineZoom())); });
    connect(zoomIn_, &ToolButton::clicked, this, [m] { m->setTimelineZoom(zoomedIn(m->timelineZoom())); });

    for (auto changed : {&EditorModel::playingChanged, &EditorModel::planChanged, &EditorModel::volumeChanged,
                         &EditorModel::timelineZoomChanged}) {
        // Each of these changes goes through refresh, which updates the children and repaints the
        // whole bar.
        connect(m, changed, this, &TransportBar::refresh);
    }
    // The playhead moves 30 times a second while playing: only its text is painted again.
    connect(m, &EditorModel::timeChanged, this,
            [this] { update(QRectF(centreLeft(), 0, timeWidth, barHeight).toAlignedRect()); });
    // Run once so the children show the model's state before any signal arrives.
    refresh();
}

ToolButton* TransportBar::addButton(const QString& icon, const QString& help) {
    auto* button = new ToolButton(icon, help, buttonSide, Weight::Medium, this);
    // A click leaves the keyboard focus where it was, so Space toggles playback, never the button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// e.g. 1 * 1.6 = 1.6, while 20 * 1.6 = 32 is held at 24.
double TransportBar::zoomedIn(double zoom) { return std::min(zoom * zoomStep, deepestZoom); }

// e.g. 1.6 / 1.6 = 1, while 1.2 / 1.6 = 0.75 is held at 1.
double TransportBar::zoomedOut(double zoom) { return std::max(zoom / zoomStep, widestZoom); }

QString TransportBar::speakerIcon() const {
    return model_->volume() < mutedVolume ? QStringLiteral("speaker.slash") : QStringLiteral("speaker.wave.2");
}

void TransportBar::refresh() {
    play_->setPlaying(model_->playing());
    volume_->setValue(model_->volume());
    // Zoom-out is disabled at widestZoom, where zoomedOut can go no lower.
    zoomOut_->setEnabled(model_->timelineZoom() > widestZoom);
    // The whole bar is repainted, because the length readout and the speaker icon follow the plan
    // and the volume.
    update();
}

QSize TransportBar::sizeHint() const {
    // Leading side: margin, the Add menu and its extra gap, then three buttons, each after a
    // leading gap.
    const double leading = sideMargin + add_->sizeHint().width() + afterAddMenu + 3 * (leadingGap + buttonSide);
    // Trailing side: speaker, slider, the 1-pixel separator and its two margins, two zoom buttons,
    // four gaps and the margin.
    const double trailing = speakerWidth + sliderWidth + 1 + 2 * separatorMargin + 2 * buttonSide + 4 * trailingGap +
                            sideMargin;
    // Both sides take the larger width, so the centre group sits in the middle without overlapping
    // either side.
    return {static_cast<int>(2 * std::max(leading, trailing) + centreWidth), barHeight};
}

double TransportBar::centreLeft() const { return (width() - centreWidth) / 2; }

void TransportBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void TransportBar::place() {
    const double middle = barHeight / 2.0;
    auto put = [middle](QWidget* widget, double x) {
        widget->move(qRound(x), qRound(middle - widget->height() / 2.0));
    };
    // Leading group, from the leading edge.
    add_->resize(add_->sizeHint());
    double x = sideMargin;
    put(add_, x);
    x += add_->width() + afterAddMenu + leadingGap;
    for (ToolButton* button : {split_, frameBack_, frameForward_}) {
        put(button, x);
        x += buttonSide + leadingGap;
    }
    // Centre group, in the middle of the bar.
    x = centreLeft() + timeWidth + centreGap;
    put(toStart_, x);
    x += buttonSide + centreGap;
    // Moved left by PlayButton::margin(), so the diameter added next starts at x.
    put(play_, x - PlayButton::margin());
    x += PlayButton::diameter + centreGap;
    put(toEnd_, x);
    // Trailing group, from the trailing edge.
    x = width() - sideMargin - buttonSide;
    put(zoomIn_, x);
    x -= trailingGap + buttonSide;
    put(zoomOut_, x);
    // Steps back over a gap, the separator with its margins, another gap and the slider's width,
    // which lands on the slider's left edge.
    x -= trailingGap + 2 * separatorMargin + 1 + trailingGap + sliderWidth;
    volume_->resize(static_cast<int>(sliderWidth), MiniSlider::height);
    put(volume_, x);
}

void TransportBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = barHeight;
    const double left = centreLeft();
    drawText(painter, QRectF(left, 0, timeWidth, h), Qt::AlignRight | Qt::AlignVCenter, precise(model_->time()),
             timeFont(), Theme::text);
    // The length readout closes the centre group, the mirror of the time box at its left.
    const double lengthLeft = left + centreWidth - timeWidth;
    drawText(painter, QRectF(lengthLeft, 0, timeWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
             precise(model_->plan().outputDuration()), timeFont(), Theme::faint);

    // Read back from the placed widgets: zoom-out's left edge, minus the gap, the margin and the
    // 1-pixel line.
    const double separatorX = zoomOut_->x() - trailingGap - separatorMargin - 1;
    painter.fillRect(QRectF(separatorX, (h - separatorHeight) / 2, 1, separatorHeight), Theme::line2.resolved());
    const double speakerLeft = volume_->x() - trailingGap - speakerWidth;
    drawIcon(painter, speakerIcon(),
             QRectF(speakerLeft + (speakerWidth - speakerSide) / 2, (h - speakerSide) / 2, speakerSide, speakerSide),
             Theme::dim);
}

} // namespace vi::ui
