#include "VavodIdiriz/Editor/EditorTitleBar.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/BarDivider.h"
#include "VavodIdiriz/Editor/ExportControl.h"
#include "VavodIdiriz/Editor/PresetsMenu.h"
#include "VavodIdiriz/Editor/SaveNotice.h"
#include "VavodIdiriz/Editor/TitleCaption.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr int hairline = 1;

ToolButton* barButton(const QString& icon, const QString& help) {
    auto* button = new ToolButton(icon, help, EditorTitleBar::buttonSide, Weight::Medium);
    // Space must keep toggling playback after a click on a bar button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

EditorTitleBar::EditorTitleBar(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      allRecordings_(barButton(QStringLiteral("folder"), QStringLiteral("All recordings"))),
      recordNew_(barButton(QStringLiteral("record.circle"), QStringLiteral("Record something new"))),
      undo_(barButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo (Ctrl+Z)"))),
      redo_(barButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo (Ctrl+Shift+Z)"))),
      presets_(new PresetsMenu(model_, settings)), export_(new ExportControl(model_)),
      caption_(new TitleCaption(model_)), notice_(new SaveNotice(model_)) {
    setObjectName(QStringLiteral("editorTitleBar"));
    setFixedHeight(height);
    presets_->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    // The window manager's decorations stay, so only the inset the home screen keeps is left free.
    row->setContentsMargins(Theme::headerInset, 0, trailingPadding, 0);
    row->setSpacing(spacing);
    auto* logo = new LogoMark(logoSize);
    logo->setToolTip(QStringLiteral("Vavod Idiriz"));
    row->addSpacing(logoBefore);
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addSpacing(logoAfter);
    row->addWidget(allRecordings_, 0, Qt::AlignVCenter);
    row->addWidget(recordNew_, 0, Qt::AlignVCenter);
    row->addSpacing(dividerPadding);
    row->addWidget(new BarDivider, 0, Qt::AlignVCenter);
    row->addSpacing(dividerPadding);
    row->addWidget(undo_, 0, Qt::AlignVCenter);
    row->addWidget(redo_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(trailingSpacing);
    trailing->addWidget(presets_, 0, Qt::AlignVCenter);
    trailing->addWidget(export_, 0, Qt::AlignVCenter);
    row->addLayout(trailing);

    // Over the row, and drawn after it; it lets clicks through to the buttons beneath.
    caption_->setParent(this);
    caption_->raise();
    notice_->setParent(this);
    notice_->raise();

    // A new recording starts from the home screen, so both ways lead there.
    connect(allRecordings_, &ToolButton::clicked, this, &EditorTitleBar::homeRequested);
    connect(recordNew_, &ToolButton::clicked, this, &EditorTitleBar::homeRequested);
    connect(undo_, &ToolButton::clicked, model_.get(), [this] { model_->undo(); });
    connect(redo_, &ToolButton::clicked, model_.get(), [this] { model_->redo(); });
    const auto refresh = [this] {
        undo_->setEnabled(model_->canUndo());
        redo_->setEnabled(model_->canRedo());
    };
    connect(model_.get(), &EditorModel::canUndoChanged, this, refresh);
    connect(model_.get(), &EditorModel::canRedoChanged, this, refresh);
    connect(model_.get(), &EditorModel::planChanged, this, &EditorTitleBar::placeCentre);
    connect(model_.get(), &EditorModel::saveProblemChanged, this, &EditorTitleBar::placeCentre);
    refresh();
    placeCentre();
}

void EditorTitleBar::resizeEvent(QResizeEvent*) { placeCentre(); }

bool EditorTitleBar::event(QEvent* event) {
    // The row's layout has answered by the time the bar sees the request: the trailing buttons
    // moved (an export's text came or went), and the centre gives them their room.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) placeCentre();
    return handled;
}

void EditorTitleBar::placeCentre() {
    const QRectF area(0, 0, width() - trailingPadding, height);
    const bool failing = !model_->saveProblem().empty();
    caption_->setVisible(!failing);
    // As wide as the buttons on either side leave it, the same on both sides of the centre.
    const double centre = area.center().x();
    const double left = redo_->geometry().right() + noticeMargin;
    const double right = presets_->geometry().left() - noticeMargin;
    const double room = 2 * std::max(0.0, std::min(centre - left, right - centre));
    if (!failing) {
        // In the middle of the bar while the buttons leave it room there; else in the middle of
        // the space between them (the trailing ones widen while an export waits for another).
        const bool fits = room >= std::min(TitleCaption::widest, std::ceil(caption_->naturalWidth()));
        caption_->placeCentred(fits ? QRectF(centre - room / 2, area.top(), room, area.height())
                                    : QRectF(left, area.top(), std::max(0.0, right - left), area.height()));
        return;
    }
    notice_->placeCentred(centre, room, height);
}

void EditorTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::surface.resolved());
    painter.fillRect(QRect(0, height - hairline, width(), hairline), Theme::line.resolved());
}

} // namespace vi::ui
