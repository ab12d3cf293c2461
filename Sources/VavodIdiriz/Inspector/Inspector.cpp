#include "VavodIdiriz/Inspector/Inspector.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/Inspector/FilmScroll.h"
#include "VavodIdiriz/Inspector/Panels/SpeedPanel.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"
#include "VavodIdiriz/Inspector/SectionPanels.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vi::ui {

namespace {

constexpr int ruleWidth = 1;
// Height enough for the rail's buttons with the settings button apart at the bottom.
constexpr int railHeight = 420;

// The new panel comes in from a little lower as it fades in.
constexpr double arrivalOffset = 6;

std::size_t indexOf(InspectorSection section) { return static_cast<std::size_t>(section); }

double snappyCurve(qreal t) { return snappy.progress(t * snappy.settleSeconds()); }

// Qt cannot draw a graphics effect inside another one: the inner widget's painter fails and the
// part is drawn wrong for as long as both are on.
bool holdsEffect(const QWidget* panel) {
    const auto parts = panel->findChildren<QWidget*>();
    return std::any_of(parts.begin(), parts.end(), [](const QWidget* part) { return part->graphicsEffect() != nullptr; });
}

// Fades `panel` in while the column's top margin closes from the arrival offset. Only the
// picture moves: the panel takes input and writes from its first frame. A panel that dims some of
// its parts with an effect (an inert group) only slides in.
void arrive(QWidget* column, QWidget* panel) {
    QGraphicsOpacityEffect* effect = nullptr;
    if (!holdsEffect(panel)) {
        effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(0);
        panel->setGraphicsEffect(effect);
    }
    auto* motion = new QVariantAnimation(panel);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(static_cast<int>(snappy.settleSeconds() * 1000));
    QEasingCurve curve;
    curve.setCustomType(snappyCurve);
    motion->setEasingCurve(curve);
    QObject::connect(motion, &QVariantAnimation::valueChanged, panel, [column, effect](const QVariant& value) {
        const double v = value.toDouble();
        if (effect != nullptr) effect->setOpacity(std::clamp(v, 0.0, 1.0));
        column->layout()->setContentsMargins(0, static_cast<int>(std::lround(arrivalOffset * (1 - v))), 0, 0);
    });
    // Drawn through an off-screen picture only while it moves.
    QObject::connect(motion, &QVariantAnimation::finished, panel, [column, panel, effect] {
        if (effect != nullptr) panel->setGraphicsEffect(nullptr);
        column->layout()->setContentsMargins(0, 0, 0, 0);
    });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

Inspector::Inspector(std::shared_ptr<EditorModel> model, std::function<Section()> get, std::function<void(Section)> set,
                     QWidget* parent, PanelServices services)
    : QWidget(parent), model_(std::move(model)), get_(std::move(get)), set_(std::move(set)),
      services_(std::move(services)), column_(new QWidget(this)) {
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // Made after the column, so the buttons and their name bubbles lie above the panel.
    for (Section section : allInspectorSections) {
        auto* button = new RailButton(sectionIcon(section), sectionName(section), this);
        connect(button, &RailButton::clicked, this, [this, section] { choose(section); });
        rail_[indexOf(section)] = button;
    }
    connect(model_.get(), &EditorModel::selectionChanged, this, &Inspector::refresh);
    // A selected block that an edit or an undo removes counts as no selection from then on.
    connect(model_.get(), &EditorModel::projectChanged, this, &Inspector::refresh);
    connect(model_.get(), &EditorModel::planChanged, this, &Inspector::refresh);
    refresh();
}

RailButton* Inspector::railButton(Section section) const { return rail_[indexOf(section)]; }

Inspector::Key Inspector::currentKey() const {
    Key key;
    key.section = get_();
    const auto& selection = model_->selection().value;
    if (const auto* speed = std::get_if<EditorSelection::Speed>(&selection); speed != nullptr && model_->speedBlock(speed->id)) {
        key.shows = Shows::speed;
        key.block = speed->id;
    } else if (const auto* zoom = std::get_if<EditorSelection::Zoom>(&selection);
               zoom != nullptr && model_->zoomBlock(zoom->id)) {
        key.shows = Shows::zoom;
        key.block = zoom->id;
    }
    return key;
}

void Inspector::choose(Section section) {
    set_(section);
    // Also when the section is the one shown: a tap on the rail drops a selected range or block.
    model_->setSelection(EditorModel::Selection::none());
    refresh();
}

void Inspector::refresh() {
    const Key key = currentKey();
    for (Section section : allInspectorSections) {
        railButton(section)->setOn(key.shows == Shows::section && key.section == section);
    }
    if (built_ && key == shownKey_) return;
    if (!retarget(key)) rebuild(key);
}

// Another zoom block while one's panel shows: the same panel takes it, so its still stays up
// until the new block's still has been read.
bool Inspector::retarget(const Key& key) {
    if (!built_ || key.shows != Shows::zoom || shownKey_.shows != Shows::zoom) return false;
    auto* panel = dynamic_cast<ZoomPanel*>(shown_);
    if (panel == nullptr) return false;
    panel->setBlock(key.block);
    shownKey_ = key;
    return true;
}

void Inspector::rebuild(const Key& key) {
    const bool replacing = built_;
    built_ = true;
    // An arrival cut short by this one leaves no offset behind.
    column_->layout()->setContentsMargins(0, 0, 0, 0);
    shownKey_ = key;
    if (shown_ != nullptr) {
        // The change may come from one of the old panel's own buttons, still on the stack.
        shown_->hide();
        shown_->deleteLater();
        shown_ = nullptr;
        sectionPanel_ = nullptr;
    }
    switch (key.shows) {
    case Shows::speed:
        shown_ = new SpeedPanel(model_, key.block);
        break;
    case Shows::zoom:
        shown_ = new ZoomPanel(model_, key.block);
        break;
    case Shows::section: {
        sectionPanel_ = makeSectionPanel(key.section, model_, services_);
        auto* padded = new QWidget;
        auto* stack = new QVBoxLayout(padded);
        stack->setContentsMargins(panelSide, panelTop, panelSide, panelBottom);
        stack->setSpacing(0);
        stack->addWidget(sectionPanel_);
        stack->addStretch(1);
        shown_ = new FilmScroll(padded);
        break;
    }
    }
    column_->layout()->addWidget(shown_);
    shown_->show();
    if (replacing && !Motion::instant()) {
        arrive(column_, shown_);
    }
}

QSize Inspector::sizeHint() const { return {preferredWidth, std::max(railHeight, column_->sizeHint().height())}; }

QSize Inspector::minimumSizeHint() const { return {preferredWidth, railHeight}; }

void Inspector::resizeEvent(QResizeEvent* event) {
    column_->setGeometry(railWidth, 0, std::max(0, width() - railWidth - ruleWidth), height());
    placeRail();
    QWidget::resizeEvent(event);
}

// Sections top-down from the rail's top; Settings alone at its bottom.
void Inspector::placeRail() {
    const int left = (railWidth - ruleWidth - RailButton::side) / 2;
    int top = railPadding;
    for (Section section : allInspectorSections) {
        RailButton* button = railButton(section);
        if (section == Section::settings) {
            button->setGeometry(left, std::max(top, height() - railPadding - RailButton::side), RailButton::side,
                                RailButton::side);
        } else {
            button->setGeometry(left, top, RailButton::side, RailButton::side);
            top += RailButton::side + railSpacing;
        }
    }
}

void Inspector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::surface.resolved());
    const QColor line = Theme::line.resolved();
    painter.fillRect(QRect(railWidth - ruleWidth, 0, ruleWidth, height()), line);
    painter.fillRect(QRect(width() - ruleWidth, 0, ruleWidth, height()), line);
}

} // namespace vi::ui
