// The editor as the scripted film drives it: published state set by hand.
#include "RecordCore/Editor/EditorModel.h"

namespace vi {

void EditorModel::filmShow(double time, raster::Image still) {
    filmDriven_ = true;
    setTime(time);
    frozenFrame_ = std::move(still);
    emit frozenFrameChanged();
}

void EditorModel::filmShowExport(std::string label, std::optional<double> progress,
                                 std::vector<std::filesystem::path> exported) {
    publish(exportLabel_, std::move(label), &EditorModel::exportLabelChanged);
    publish(exportProgress_, progress, &EditorModel::exportProgressChanged);
    publish(exported_, std::move(exported), &EditorModel::exportedChanged);
}

} // namespace vi
