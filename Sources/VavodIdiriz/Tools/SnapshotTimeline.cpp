/*
 * Puts a timeline editor into a padded frame and writes the frame as a picture through save.
 */
#include "VavodIdiriz/Tools/SnapshotTimeline.h"

#include "VavodIdiriz/Timeline/TimelineEditor.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"
#include "VavodIdiriz/Tools/Snapshot.h"

#include <QVBoxLayout>
#include <QWidget>

namespace vi::app::Snapshot {

namespace {

// The pictures leave this much of the ink around the timeline at the sides.
constexpr int sidePadding = 18;

} // namespace

void saveTimeline(const std::shared_ptr<EditorModel>& editor, const std::filesystem::path& folder, const QString& name,
                  QSize size, bool scrolls) {
    // The frame lives on the stack and owns the layout and the timeline as their Qt parent, so all
    // of them go when the function returns.
    QWidget frame;
    auto* column = new QVBoxLayout(&frame);
    // Example: a 300-point-high picture with a 120-point timeline gives 90 points above and 90
    // below. A picture shorter than the timeline gets no margin rather than a negative one.
    const int vertical = std::max(0, (size.height() - int(ui::timeline::height)) / 2);
    column->setContentsMargins(sidePadding, vertical, sidePadding, vertical);
    auto* timeline = new ui::TimelineEditor(editor, &frame);
    timeline->setScrolls(scrolls);
    column->addWidget(timeline);
    save(folder, name, frame, size);
}

} // namespace vi::app::Snapshot
