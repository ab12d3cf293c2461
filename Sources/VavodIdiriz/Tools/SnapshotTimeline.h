#pragma once

#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::app::Snapshot {

// Writes <folder>/<name>.png: the timeline over `editor` at `size`, 18 points in from the sides
// and centred in the height, scrolling or not.
void saveTimeline(const std::shared_ptr<EditorModel>& editor, const std::filesystem::path& folder, const QString& name,
                  QSize size, bool scrolls);

} // namespace vi::app::Snapshot
