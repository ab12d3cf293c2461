/*
 * Builds a grid with one swatch for each backdrop name; each swatch paints a small version of that
 * backdrop. Clicking a swatch applies that gradient through Edits::gradient on the shared model.
 * The page learns the outcome only through projectChanged, which triggers refresh, and refresh
 * then marks the swatch in use. tiles_ maps each name to its swatch for that lookup and for
 * tile().
 */
#include "VavodIdiriz/Inspector/Panels/GradientPage.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/Backdrop.h"
#include "VavodIdiriz/Inspector/Panels/Swatch.h"
#include "VavodIdiriz/Inspector/Panels/SwatchGrid.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr double glowOpacity = 0.55;
constexpr double glowRadius = 30;

// The double channels are narrowed to float for fromRgbF; alpha defaults to fully opaque.
QColor colorOf(const ColorTriple& c, double alpha = 1) { return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(alpha)); }

// The backdrop in small: its two colours corner to corner with its glow in the middle.
void paintBackdrop(QPainter& painter, const QRectF& area, const Backdrop& backdrop) {
    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0, colorOf(backdrop.top));
    base.setColorAt(1, colorOf(backdrop.bottom));
    painter.fillRect(area, base);
    // The glow has a fixed 30 px radius whatever the tile size. It fades from 0.55 opacity at the
    // centre to transparent.
    QRadialGradient glow(area.center(), glowRadius);
    glow.setColorAt(0, colorOf(backdrop.glow, glowOpacity));
    glow.setColorAt(1, colorOf(backdrop.glow, 0));
    painter.fillRect(area, glow);
}

QString capitalised(const std::string& name) {
    QString text = QString::fromStdString(name);
    if (!text.isEmpty()) {
        // Only the first character is raised, so a name "abc" is shown as "Abc" and the rest is
        // left alone.
        text[0] = text[0].toUpper();
    }
    return text;
}

} // namespace

GradientPage::GradientPage(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* grid = new SwatchGrid;
    for (const std::string& name : Backdrop::names()) {
        const auto preset = Backdrop::presets().find(name);
        // A name that has no preset entry falls back to the standard backdrop, so it still gets a
        // tile.
        const Backdrop backdrop = preset != Backdrop::presets().end() ? preset->second : Backdrop::standard();
        // The backdrop is captured by value, so each tile's painter holds its own colours.
        auto* tile = new Swatch(capitalised(name), [backdrop](QPainter& painter, const QRectF& area) {
            paintBackdrop(painter, area, backdrop);
        });
        connect(tile, &Swatch::clicked, this, [this, name] { Edits::gradient(*model_, name); });
        // If names() repeats a name, the map keeps the later tile while the grid shows both.
        tiles_[name] = tile;
        grid->append(tile);
    }
    column->addLayout(grid);
    connect(model_.get(), &EditorModel::projectChanged, this, &GradientPage::refresh);
    refresh();
}

Swatch* GradientPage::tile(const std::string& name) const {
    const auto found = tiles_.find(name);
    return found != tiles_.end() ? found->second : nullptr;
}

void GradientPage::refresh() {
    const Project& project = model_->project();
    // A gradient counts as showing only when no preset wallpaper, image wallpaper or solid colour
    // is set. Otherwise every tile is off.
    const bool gradientShows = !project.wallpaperPreset && !project.wallpaper && !project.solidColor;
    for (const auto& [name, tile] : tiles_) {
        tile->setOn(gradientShows && project.backdrop == name);
    }
}

} // namespace vi::ui
