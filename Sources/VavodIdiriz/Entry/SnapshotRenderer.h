#pragma once

#include "VavodIdiriz/Theme/Appearance.h"
#include "VavodIdiriz/Theme/TextPainter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace vi::ui {

// A view drawn to a picture: a widget at a size in points, in one appearance, at one device
// pixel ratio, over a full-size ink fill (or nothing, for a view with a shape of its own).
// Animations are at their end; the appearance in place before is put back afterwards. A view
// that waits for an asynchronous picture sets the property "snapshotReady" to false until it has
// it; the renderer runs the event loop until it turns true or the time-out passes.
struct SnapshotRequest {
    QSize size;
    Appearance appearance = Appearance::Dark;
    double pixelRatio = 1.0;
    int readyTimeoutMs = 5000;
    bool transparent = false; // what the view leaves unpainted stays see-through
};

struct Snapshot {
    QImage image;
    std::vector<TextRun> texts; // every text run drawn, in device pixels
};

// The picture, or nothing with `error` set (a view that never said it was ready). A `canvas` of
// the picture's pixel size and 32-bit premultiplied format that nothing else holds is drawn into
// in place of a new picture: pictures drawn one after another at 2880 x 1800 would otherwise
// touch 20 MB of fresh memory each.
std::optional<Snapshot> renderSnapshot(QWidget& view, const SnapshotRequest& request, QString* error = nullptr,
                                       QImage canvas = {});

// Writes a PNG; false with `error` set when it cannot.
bool savePng(const QImage& image, const QString& path, QString* error = nullptr);

} // namespace vi::ui
