#include "VavodIdiriz/Editor/EditorView.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/Film.h"
#include "VavodIdiriz/Editor/EditorKeys.h"
#include "VavodIdiriz/Editor/EditorStage.h"
#include "VavodIdiriz/Editor/EditorTitleBar.h"
#include "VavodIdiriz/Editor/PlayerArea.h"
#include "VavodIdiriz/Editor/PlayerSurface.h"
#include "VavodIdiriz/Editor/SectionBinding.h"
#include "VavodIdiriz/Editor/SlotPlaceholder.h"
#include "VavodIdiriz/Editor/TransportBar.h"
#include "VavodIdiriz/Inspector/Inspector.h"
#include "VavodIdiriz/Timeline/TimelineEditor.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QVariant>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vi::ui {

EditorView::EditorView(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent,
                       std::function<QWidget*()> makeSettingsPanel)
    : QWidget(parent), model_(std::move(model)), sections_(new SectionBinding(settings, this)),
      column_(new QVBoxLayout(this)), middle_(new QHBoxLayout), titleBar_(new EditorTitleBar(model_, settings)),
      inspector_(new SlotPlaceholder(&Theme::surface)),
      stage_(new EditorStage(model_, [this] { sections_->setSection(QString::fromLatin1(frameSection)); })),
      timeline_(new SlotPlaceholder(&Theme::surface)), keys_(nullptr) {
    setObjectName(QStringLiteral("editorView"));
    // No click focus of its own: a click on a bar's button would pass the focus up to the view and
    // take it from the inspector control that holds it.
    setFocusPolicy(Qt::NoFocus);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    column_->addWidget(titleBar_);
    inspector_->setFixedWidth(inspectorWidth);
    middle_->addWidget(inspector_);
    middle_->addWidget(stage_, 1);
    column_->addLayout(middle_, 1);
    timeline_->setFixedHeight(timelineHeight);
    column_->addWidget(timeline_);
    // The inspector's overhangs (menus, popups inside it) lie over the stage.
    inspector_->raise();
    connect(titleBar_, &EditorTitleBar::homeRequested, this, &EditorView::homeRequested);
    setTransport(new TransportBar(model_, this));
    auto* inspector = new Inspector(
        model_, [this] { return sectionOrBackground(sections_->section()); },
        [this](Inspector::Section section) { sections_->setSection(sectionName(section)); }, this,
        PanelServices{&settings, std::move(makeSettingsPanel)});
    // The format bar's Crop changes the section through the binding, not the rail.
    connect(sections_, &SectionBinding::sectionChanged, inspector, &Inspector::refresh);
    setInspector(inspector);
    auto* timeline = new TimelineEditor(model_, this);
    // The film pictures the timeline whole, without a scroll bar.
    timeline->setScrolls(!Film::active.load());
    setTimeline(timeline);
    keys_ = new EditorKeys(model_, this, stage_->playerArea());
    holdPicturesUntilFirstFrame();
}

void EditorView::holdPicturesUntilFirstFrame() {
    // Frames reach the surface on the player's thread and the surface has no signal, so the
    // view looks for the first one on a short timer that ends with it.
    setProperty("snapshotReady", false);
    auto* watch = new QTimer(this);
    watch->setInterval(firstFramePollMs);
    connect(watch, &QTimer::timeout, this, [this, watch] {
        if (stage_->playerArea()->surface()->counts().presented == 0 && !stage_->playerArea()->showsFilmStill())
            return;
        // Parts that fetch a picture of their own (the crop editor's still) hold theirs too.
        const auto parts = findChildren<QWidget*>();
        // A hidden part (the surface under the film's still) is not in the picture.
        if (std::any_of(parts.begin(), parts.end(), [](const QWidget* part) {
                if (part->isHidden()) return false;
                const QVariant ready = part->property("snapshotReady");
                return ready.isValid() && !ready.toBool();
            }))
            return;
        setProperty("snapshotReady", true);
        watch->stop();
        watch->deleteLater();
    });
    watch->start();
}

EditorView::~EditorView() = default;

// The editor opens with the keyboard focus at the player, not on the first control of a bar
// that Qt would pick, so the first key a user presses is the editor's and Return presses nothing.
void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const QWidget* focus = window()->focusWidget();
    if (focus == nullptr || !isAncestorOf(focus)) stage_->playerArea()->setFocus(Qt::OtherFocusReason);
}

QWidget* EditorView::transport() const { return stage_->transport(); }

void EditorView::setInspector(QWidget* inspector) {
    inspector->setFixedWidth(inspectorWidth);
    replaceSlot(*middle_, inspector_, inspector);
    inspector_ = inspector;
    inspector_->raise();
}

void EditorView::setTimeline(QWidget* timeline) {
    timeline->setFixedHeight(timelineHeight);
    replaceSlot(*column_, timeline_, timeline);
    timeline_ = timeline;
}

void EditorView::setTransport(QWidget* transport) { stage_->setTransport(transport); }

void EditorView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Theme::ink.resolved()); }

} // namespace vi::ui
