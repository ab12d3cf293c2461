/*
 * Lays out twelve colour swatches in a grid and, while the film is not active, a row for picking
 * any colour. Each pick goes straight to an Edits call. refresh runs at construction and on every
 * projectChanged; it marks the chosen tile and sets the row's colour from the project.
 */
#include "VavodIdiriz/Inspector/Panels/ColorPage.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/Film.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/Look.h"
#include "VavodIdiriz/Inspector/Panels/AnyColorRow.h"
#include "VavodIdiriz/Inspector/Panels/Swatch.h"
#include "VavodIdiriz/Inspector/Panels/SwatchGrid.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

// The channels are narrowed to float and passed to fromRgbF unchanged.
QColor colorOf(const ColorTriple& c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

} // namespace

ColorPage::ColorPage(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto* grid = new SwatchGrid;
    for (const char* text : colors) {
        // Each hex text is parsed once, here; a text that Look::rgb rejects falls back to a
        // default ColorTriple.
        const QColor shown = colorOf(Look::rgb(text).value_or(ColorTriple{}));
        auto* tile = new Swatch(QString::fromLatin1(text),
                                [shown](QPainter& painter, const QRectF& area) { painter.fillRect(area, shown); });
        connect(tile, &Swatch::clicked, this, [this, color = std::string(text)] { Edits::colorSwatch(*model_, color); });
        // Tiles are keyed by their exact hex text, so lookups compare strings, not colours:
        // "#ffffff" finds no tile.
        tiles_[text] = tile;
        grid->append(tile);
    }
    column->addLayout(grid);
    // The film's pictures leave out the row that opens a dialog.
    if (!Film::active.load()) {
        anyColor_ = new AnyColorRow;
        connect(anyColor_, &AnyColorRow::colorPicked, this,
                [this](const QColor& color) { Edits::anyColor(*model_, color.red(), color.green(), color.blue()); });
        column->addWidget(anyColor_);
    }
    connect(model_.get(), &EditorModel::projectChanged, this, &ColorPage::refresh);
    refresh();
}

Swatch* ColorPage::tile(const std::string& color) const {
    const auto found = tiles_.find(color);
    return found != tiles_.end() ? found->second : nullptr;
}

void ColorPage::refresh() {
    const Project& project = model_->project();
    // A solid colour counts as chosen only while neither a wallpaper preset nor a wallpaper is
    // set.
    const bool colorShows = !project.wallpaperPreset && !project.wallpaper;
    for (const auto& [text, tile] : tiles_) {
        // Compares the stored text with each tile's text; the twelve texts differ, so at most one
        // tile is on.
        tile->setOn(colorShows && project.solidColor == text);
    }
    if (anyColor_ != nullptr) {
        const auto solid = project.solidColor ? Look::rgb(*project.solidColor) : std::nullopt;
        // With no stored colour, or one that Look::rgb cannot parse, the row shows its fallback
        // colour.
        anyColor_->setColor(solid ? colorOf(*solid)
                                  : QColor::fromRgbF(AnyColorRow::fallbackRed, AnyColorRow::fallbackGreen,
                                                     AnyColorRow::fallbackBlue));
    }
}

} // namespace vi::ui
