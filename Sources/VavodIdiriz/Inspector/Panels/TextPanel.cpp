/*
 * Builds the text panel from three PanelGroups and keeps it in step with the EditorModel. Each
 * switch and field writes its change through an Edits function. projectChanged runs refresh(),
 * which sets every switch and field from the project and shows a group's fields only while that
 * card is on. Fields start with the project's current text, and refresh() also runs once at the
 * end of the constructor.
 */
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"

#include "RecordCore/Documents/Project.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/Field.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"

#include <QVBoxLayout>

#include <string>

namespace vi::ui {

namespace {

using Write = void (*)(EditorModel&, const std::string&);

// Project strings are UTF-8, and fromStdString decodes them as UTF-8.
QString qtext(const std::string& utf8) { return QString::fromStdString(utf8); }

// Made with the project's text, so a long one shows its beginning.
Field* field(const QString& placeholder, const std::string& text, EditorModel& model, Write write, QWidget* owner) {
    // The connection below belongs to `owner`, so it is cut when the panel goes. The model
    // reference it captures stays valid because the panel's model_ holds the model.
    auto* made = new Field(placeholder, qtext(text));
    // textEdited, not textChanged: only the user's own typing is written back.
    QObject::connect(made, &Field::textEdited, owner, [&model, write](const QString& typed) { write(model, typed.toStdString()); });
    return made;
}

} // namespace

TextPanel::TextPanel(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    // The lambdas below capture m by reference and rely on model_ to keep it alive.
    EditorModel& m = *model_;
    const Project& project = m.project();
    // The end subtitle's placeholder is the address a new project starts with.
    const Project fresh;

    titleSwitch_ = new SwitchRow(QStringLiteral("Title"),
                                 QStringLiteral("Opens the video on a title card; on X and Shorts it stays on top, like a post's headline"));
    title_ = field(QStringLiteral("What did you build?"), project.title, m, &Edits::title, this);
    subtitle_ = field(QStringLiteral("A line under it (optional)"), project.subtitle, m, &Edits::subtitle, this);
    clockSwitch_ = new SwitchRow(QStringLiteral("Real-time clock"),
                                 QStringLiteral("Shows how long it really took; races through the skipped waits"));
    endSwitch_ = new SwitchRow(QStringLiteral("End card"), QStringLiteral("Closes on your words"));
    // The end title's placeholder likewise comes from a fresh project's endTitle.
    endTitle_ = field(qtext(fresh.endTitle), project.endTitle, m, &Edits::endTitle, this);
    endSubtitle_ = field(qtext(fresh.endSubtitle), project.endSubtitle, m, &Edits::endSubtitle, this);

    // Switches only write through Edits. Their shown state and the fields' visibility are set in
    // refresh().
    connect(titleSwitch_, &SwitchRow::changed, this, [&m](bool on) { Edits::showTitle(m, on); });
    connect(clockSwitch_, &SwitchRow::changed, this, [&m](bool on) { Edits::showClock(m, on); });
    connect(endSwitch_, &SwitchRow::changed, this, [&m](bool on) { Edits::showEnd(m, on); });

    auto* titleGroup = new PanelGroup(QStringLiteral("Title"), {}, QStringLiteral("Reset"), this);
    titleGroup->addWidget(titleSwitch_);
    titleGroup->addWidget(title_);
    titleGroup->addWidget(subtitle_);
    auto* clockGroup = new PanelGroup(QStringLiteral("Clock"), {}, QStringLiteral("Reset"), this);
    clockGroup->addWidget(clockSwitch_);
    auto* endGroup = new PanelGroup(QStringLiteral("End card"), {}, QStringLiteral("Reset"), this);
    endGroup->addWidget(endSwitch_);
    endGroup->addWidget(endTitle_);
    endGroup->addWidget(endSubtitle_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleGroup);
    column->addWidget(clockGroup);
    column->addWidget(endGroup);
    // The trailing stretch keeps the groups packed at the top of the panel.
    column->addStretch(1);

    connect(model_.get(), &EditorModel::projectChanged, this, &TextPanel::refresh);
    refresh();
}

void TextPanel::refresh() {
    const Project& project = model_->project();
    // Every refresh rewrites all three switches and all four fields, whichever part of the project
    // changed.
    titleSwitch_->setOn(project.showTitle);
    clockSwitch_->setOn(project.showClock);
    endSwitch_->setOn(project.showEnd);
    // Field::setText leaves a field alone when its text is already the project's.
    title_->setText(qtext(project.title));
    subtitle_->setText(qtext(project.subtitle));
    endTitle_->setText(qtext(project.endTitle));
    endSubtitle_->setText(qtext(project.endSubtitle));
    // Hidden, not cleared: the texts stay in the project for when the card comes back.
    title_->setVisible(project.showTitle);
    // The subtitle follows the title switch, and both end fields follow the end switch.
    subtitle_->setVisible(project.showTitle);
    endTitle_->setVisible(project.showEnd);
    endSubtitle_->setVisible(project.showEnd);
}

} // namespace vi::ui
