/*
 * Maps each inspector section to a newly made panel on the given model, and falls back to a
 * placeholder that shows only the section's title. The captions panel gets the settings from
 * `services` when given, else the platform's. The settings section uses the `services` factory
 * when one is set.
 */
#include "VavodIdiriz/Inspector/SectionPanels.h"

#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "Platform/Desktop/Settings.h"
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/CameraPanel.h"
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"
#include "VavodIdiriz/Inspector/Panels/CursorPanel.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"

#include <QVBoxLayout>

namespace vi::ui {

namespace {

// A section whose controls this build does not have yet: its title alone.
QWidget* titledPlaceholder(InspectorSection section) {
    // A bare column with no margins holding only the titled group.
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new PanelGroup(sectionName(section)));
    return panel;
}

} // namespace

QWidget* makeSectionPanel(InspectorSection section, const std::shared_ptr<EditorModel>& model,
                          const PanelServices& services) {
    switch (section) {
    case InspectorSection::background:
        return new BackgroundPanel(model);
    case InspectorSection::frame:
        return new FramePanel(model);
    case InspectorSection::cursor:
        return new CursorPanel(model);
    case InspectorSection::camera:
        return new CameraPanel(model);
    case InspectorSection::captions:
        // A null `services.settings` falls back to `platform::settings()`.
        return new CaptionsPanel(model, services.settings != nullptr ? *services.settings : platform::settings());
    case InspectorSection::automatic:
        return new AutoPanel(model);
    case InspectorSection::text:
        return new TextPanel(model);
    case InspectorSection::settings:
        // Without a factory the switch breaks out, and the settings section gets the placeholder.
        if (services.makeSettingsPanel) return services.makeSettingsPanel();
        break;
    }
    // Reached only by the settings section without a factory, or by a value the switch does not
    // name.
    return titledPlaceholder(section);
}

} // namespace vi::ui
