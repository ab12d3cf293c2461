#pragma once

#include "VavodIdiriz/Inspector/InspectorSection.h"
#include "VavodIdiriz/Inspector/PanelServices.h"

#include <memory>

class QWidget;

namespace vi {
class EditorModel;
}

namespace vi::ui {

// A fresh panel for the section, on the open recording's model.
QWidget* makeSectionPanel(InspectorSection section, const std::shared_ptr<EditorModel>& model,
                          const PanelServices& services = {});

} // namespace vi::ui
