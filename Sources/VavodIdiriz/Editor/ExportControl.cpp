/*
 * Keeps the title bar's export row in step with the model's export state. The constructor lays out
 * the progress, Cancel, the failed and done statuses and the Export button in one row. It sends
 * the button and Ctrl+E to the popover and the done status to its menu. It connects the model's
 * export signals to three refreshers: refreshFace picks which widgets show from whether a run goes
 * and the counts of written files and failures, refreshText feeds the progress its texts, and
 * refreshFraction sets its bar. The constructor runs all three once, so the first face matches the
 * model before any signal arrives.
 */
#include "VavodIdiriz/Editor/ExportControl.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/FilesNotice.h"
#include "VavodIdiriz/Editor/ExportPopover.h"
#include "VavodIdiriz/Editor/ExportProgress.h"
#include "VavodIdiriz/Editor/ExportStatus.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>


namespace vi::ui {

namespace {

// "Cancel" beside the waiting text: lower than the "Export" button, as the text is quieter.
constexpr int cancelHeight = 28;

} // namespace

ExportControl::ExportControl(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), progress_(new ExportProgress),
      cancel_(new QuietButton(QStringLiteral("Cancel"), cancelHeight)), failed_(new ExportStatus(QString(), Theme::red, false)),
      done_(new ExportStatus(QStringLiteral("checkmark.circle.fill"), Theme::green, true)), doneMenu_(new QMenu(this)),
      export_(new AccentButton(QStringLiteral("Export"), buttonHeight)), popover_(new ExportPopover(model_, this)),
      shortcut_(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    export_->setIcon(QStringLiteral("square.and.arrow.down"));
    export_->setToolTip(QStringLiteral("Export (Ctrl+E)"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(progress_);
    row->addWidget(cancel_);
    row->addWidget(failed_);
    row->addWidget(done_);
    row->addWidget(export_);

    // Both actions read the model when triggered, so they act on the files of the latest run, not
    // those present when the menu was built.
    connect(doneMenu_->addAction(QStringLiteral("Show in Files")), &QAction::triggered, this,
            [this] { showInFiles(window(), model_->exported()); });
    connect(doneMenu_->addAction(QStringLiteral("Copy to paste into X or Slack")), &QAction::triggered, this,
            [this] { model_->copyExported(); });
    // The done status opens its menu instead of acting; the menu drops from the status's
    // bottom-left corner, mapped to screen coordinates as popup() needs.
    done_->action = [this] { doneMenu_->popup(done_->mapToGlobal(QPoint(0, done_->height()))); };

    connect(export_, &AccentButton::clicked, this, &ExportControl::togglePopover);
    connect(cancel_, &QuietButton::clicked, this, [this] { model_->cancelExport(); });
    // The editor's key handling leaves Ctrl+E to this shortcut; it lives as long as the control
    // and answers wherever the control's window has the focus.
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, this, &ExportControl::togglePopover);

    // This signal fires with every new fraction. The face changes only when "a run exists" equals
    // "the progress is hidden". At a start, has_value() is true and the progress is still hidden,
    // so the face is refreshed; mid-run, has_value() is true and the progress shows, so only the
    // bar moves.
    connect(model_.get(), &EditorModel::exportProgressChanged, this, [this] {
        // Only a start or an end of a run changes the face; values in between touch the bar.
        if (model_->exportProgress().has_value() == progress_->isHidden()) refreshFace();
        refreshFraction();
    });
    // The texts change with their own signals, never with each new fraction.
    const auto refreshAll = [this] {
        refreshFace();
        refreshText();
    };
    connect(model_.get(), &EditorModel::exportLabelChanged, this, refreshAll);
    connect(model_.get(), &EditorModel::exportWaitingForChanged, this, refreshAll);
    // These change only counts and visibility, never the progress texts.
    connect(model_.get(), &EditorModel::exportedChanged, this, &ExportControl::refreshFace);
    connect(model_.get(), &EditorModel::exportFailuresChanged, this, &ExportControl::refreshFace);
    refreshAll();
    refreshFraction();
}

ExportControl::~ExportControl() = default;

// The popover opens only while the Export button shows, so during a run neither the button nor
// Ctrl+E opens it; an open popover closes in any state.
void ExportControl::togglePopover() {
    if (popover_->isVisible()) {
        popover_->hide();
    } else if (!export_->isHidden()) {
        popover_->showBelow(export_);
    }
}

void ExportControl::refreshFace() {
    const bool running = model_->exportProgress().has_value();
    const auto exported = static_cast<long long>(model_->exported().size());
    const auto failures = static_cast<long long>(model_->exportFailures().size());
    // While running, the progress replaces the button and the shortcut is off. Cancel appears only
    // when the run waits for another export's file.
    progress_->setVisible(running);
    cancel_->setVisible(running && !model_->exportWaitingFor().empty());
    export_->setVisible(!running);
    shortcut_->setEnabled(!running);
    // An export that found nothing to write says so where the counts go.
    const bool nothing = !running && exported == 0 && failures == 0 &&
                         model_->exportLabel() == EditorModel::nothingToExport;
    // With 2 files written and 1 failure, both "2 exported" and "1 failed" show beside the button.
    // With nothing to export and no counts, the red status carries the model's nothing-to-export
    // text instead.
    done_->setVisible(!running && exported > 0);
    failed_->setVisible(!running && (failures > 0 || nothing));
    done_->setText(QStringLiteral("%1 exported").arg(exported));
    failed_->setText(nothing ? QString::fromLatin1(EditorModel::nothingToExport)
                             : QStringLiteral("%1 failed").arg(failures));
    // A run started elsewhere closes a popover left open.
    if (running) popover_->hide();
}

void ExportControl::refreshText() {
    progress_->setLabel(QString::fromStdString(model_->exportLabel()));
    progress_->setWaitingFor(QString::fromStdString(model_->exportWaitingFor()));
}

// With no run the bar reads zero.
void ExportControl::refreshFraction() { progress_->setFraction(model_->exportProgress().value_or(0)); }

} // namespace vi::ui
