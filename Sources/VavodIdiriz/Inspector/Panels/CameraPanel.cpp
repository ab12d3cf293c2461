/*
 * Builds the camera bubble's controls and sends each user change straight to an Edits call on the
 * shared EditorModel. refresh reads every control back from the project. refresh runs at
 * construction, on each projectChanged and on each showEvent, so the controls follow edits made
 * anywhere, not only in this panel. The note sits in its own holder above the three groups. The
 * holder is shown, and the groups made inert, exactly when the model has no camera URL.
 */
#include "VavodIdiriz/Inspector/Panels/CameraPanel.h"

#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/Note.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/PositionGrid.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/Inert.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr double shapeHeight = 32;
constexpr int noteGap = 14;
constexpr double smallestBubble = ProjectRanges::cameraSize.low;
constexpr double largestBubble = ProjectRanges::cameraSize.high;
constexpr double bubbleStep = 0.005;

} // namespace

CameraPanel::CameraPanel(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    // m refers to the model that model_ keeps alive, so each lambda below can hold it by reference
    // for the panel's lifetime; the connections end with this panel.
    EditorModel& m = *model_;
    // A camera file that is there but cannot be shown is told apart from none, with why.
    const auto& unusable = m.cameraProblem();
    // The note's wording is chosen once, here, from cameraProblem; refresh later only shows or
    // hides it.
    note_ = new Note(QStringLiteral("video"),
                     unusable ? unusableCameraText + QString::fromStdString(*unusable)
                              : QStringLiteral("This recording has no camera. Turn on Camera on the home screen before "
                                               "recording to add a bubble of you, then change its size, shape and place here."));

    show_ = new SwitchRow(QStringLiteral("Show camera"));
    shapes_ = new SegmentedControl({{QStringLiteral("circle"), QStringLiteral("Circle")},
                                    {QStringLiteral("rounded"), QStringLiteral("Rounded")},
                                    {QStringLiteral("square"), QStringLiteral("Square")}},
                                   shapeHeight);
    size_ = new SliderField(QStringLiteral("Size"), smallestBubble, largestBubble, bubbleStep, [](double v) { return percentText(v); });
    position_ = new PositionGrid;
    mirror_ = new SwitchRow(QStringLiteral("Mirror"), QStringLiteral("Flips you left to right, like a mirror"));
    makeRoom_ = new SwitchRow(QStringLiteral("Make room when zooming"), QStringLiteral("Shrinks while the camera zooms in"));
    border_ = new SwitchRow(QStringLiteral("Border"), QStringLiteral("A bright edge around the bubble"));

    // The panel itself sets these controls only in refresh, so what they show comes back from the
    // project after projectChanged.
    connect(show_, &SwitchRow::changed, this, [&m](bool on) { Edits::cameraShow(m, on); });
    connect(shapes_, &SegmentedControl::picked, this, [&m](const QVariant& shape) { Edits::cameraShape(m, shape.toString().toStdString()); });
    connect(size_, &SliderField::valueEdited, this, [&m](double size) { Edits::cameraSize(m, size); });
    connect(position_, &PositionGrid::picked, this, [&m](const QString& code) { Edits::cameraCorner(m, code.toStdString()); });
    connect(mirror_, &SwitchRow::changed, this, [&m](bool on) { Edits::cameraMirror(m, on); });
    connect(makeRoom_, &SwitchRow::changed, this, [&m](bool on) { Edits::cameraMakeRoom(m, on); });
    connect(border_, &SwitchRow::changed, this, [&m](bool on) { Edits::cameraBorder(m, on); });

    // All three groups share one holder, so a single setInert call in refresh covers them
    // together.
    groups_ = new QWidget;
    // Only the Camera group is given a reset action; Position and Look get an empty one, and only
    // the Camera group's button is kept in reset_.
    auto* camera = new PanelGroup(QStringLiteral("Camera"), [&m] { Edits::resetCamera(m); }, QStringLiteral("Reset"), groups_);
    camera->addWidget(show_);
    camera->addWidget(shapes_);
    camera->addWidget(size_);
    reset_ = camera->titleRow()->resetButton();
    auto* position = new PanelGroup(QStringLiteral("Position"), {}, QStringLiteral("Reset"), groups_);
    position->addWidget(position_);
    auto* look = new PanelGroup(QStringLiteral("Look"), {}, QStringLiteral("Reset"), groups_);
    look->addWidget(mirror_);
    look->addWidget(makeRoom_);
    look->addWidget(border_);
    auto* groupColumn = new QVBoxLayout(groups_);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    groupColumn->addWidget(camera);
    groupColumn->addWidget(position);
    groupColumn->addWidget(look);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The gap below the note goes with it.
    noteBox_ = new QWidget;
    auto* noteColumn = new QVBoxLayout(noteBox_);
    noteColumn->setContentsMargins(0, 0, 0, noteGap);
    noteColumn->addWidget(note_);
    column->addWidget(noteBox_);
    column->addWidget(groups_);
    // The stretch keeps the groups packed at the top when the panel is taller than its content.
    column->addStretch(1);

    connect(model_.get(), &EditorModel::projectChanged, this, &CameraPanel::refresh);
    // Fills every control from the project before the panel is first shown.
    refresh();
}

// Uses isHidden rather than isVisible, so the answer holds even while the panel itself is off
// screen.
bool CameraPanel::showsNote() const { return !noteBox_->isHidden(); }

void CameraPanel::showEvent(QShowEvent* event) {
    // Runs before the base handler, so the camera file's presence is checked again each time the
    // panel appears.
    refresh();
    QWidget::showEvent(event);
}

void CameraPanel::refresh() {
    const Project& project = model_->project();
    // A camera URL alone decides the note and the inertness; the project's camera settings fill
    // the controls either way.
    const bool hasCamera = model_->cameraURL().has_value();
    noteBox_->setVisible(!hasCamera);
    setInert(groups_, !hasCamera);
    show_->setOn(project.cameraShow);
    shapes_->setSelected(QString::fromStdString(project.cameraShape));
    size_->setValue(project.cameraSize);
    position_->setSelected(QString::fromStdString(project.cameraCorner));
    mirror_->setOn(project.cameraMirror);
    makeRoom_->setOn(project.cameraMakeRoom);
    border_->setOn(project.cameraBorder);
}

} // namespace vi::ui
