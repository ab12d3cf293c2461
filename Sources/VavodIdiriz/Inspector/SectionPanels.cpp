#include "VavodIdiriz/Inspector/SectionPanels.h"

#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"

#include <QVBoxLayout>

namespace vi::ui {

namespace {

// A section whose controls this build does not have yet: its title alone.
QWidget* titledPlaceholder(InspectorSection section) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PanelGroup(sectionName(section)));
    return panel;
}

} // namespace

QWidget* makeSectionPanel(InspectorSection section, const std::shared_ptr<EditorModel>& model) {
    switch (section) {
    case InspectorSection::background:
        return new BackgroundPanel(model);
    case InspectorSection::frame:
    case InspectorSection::cursor:
    case InspectorSection::camera:
    case InspectorSection::captions:
    case InspectorSection::automatic:
    case InspectorSection::text:
    case InspectorSection::settings:
        break;
    }
    return titledPlaceholder(section);
}

} // namespace vi::ui
