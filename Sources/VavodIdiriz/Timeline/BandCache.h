#pragma once

#include "RecordCore/Editor/EditorState.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace vi::ui::timeline {

// What a band's picture was painted from: when every part is the same, the picture still holds.
struct BandKey {
    std::uint64_t content = 0; // revision of what the band shows
    EditorSelection selection;
    double pps = 0;
    double width = 0;
    QRect area; // the part of the lane stack pictured, widget coordinates
    double ratio = 0;
    int appearance = 0;
    double lead = 0; // how far right the lanes are drawn
    bool operator==(const BandKey&) const = default;
};

// One horizontal band of the lane stack (the ruler and clip lane, or a block lane) painted once
// over the timeline's plain background and copied while nothing it shows changes. A frame that
// only moves the playhead, or a drag step that only changes the speed lane, then costs a copy
// instead of hundreds of antialiased shapes. The picture starts from the same background the
// timeline paints under the lanes, so the copy is the very pixels a direct paint gives.
class BandCache {
public:
    BandCache(int top, int bottom) : top_(top), bottom_(bottom) {}

    int top() const { return top_; }
    int bottom() const { return bottom_; }

    // Copies the part of `exposed` the band holds, painting the picture again through `draw`
    // (a painter in widget coordinates, clipped to the band) first when `key` changed.
    void paint(QPainter& painter, const BandKey& key, const QRect& exposed, const QColor& background,
               const std::function<void(QPainter&)>& draw);
    void forget() { key_.reset(); }

private:
    int top_;
    int bottom_;
    QImage picture_;
    std::optional<BandKey> key_;
};

} // namespace vi::ui::timeline
