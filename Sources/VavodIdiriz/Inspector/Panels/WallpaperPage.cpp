/*
 * Builds a column of wallpaper tiles grouped by family, with a progress line on top, and ties each
 * tile to the store's thumbnail and to the project's chosen preset. Each tile paints through a
 * callback that asks the store for its thumbnail at paint time, so `thumbAdded` only has to
 * repaint the matching tile. A click applies the wallpaper through `Edits`. The model's
 * `projectChanged` then runs `refresh`, which turns on the tile whose id equals the project's
 * preset. `showProgress` mirrors the store's progress text and hides the line while that text is
 * empty.
 */
#include "VavodIdiriz/Inspector/Panels/WallpaperPage.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/Wallpapers.h"
#include "VavodIdiriz/DesignSystem/SectionLabel.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Inspector/Panels/Swatch.h"
#include "VavodIdiriz/Inspector/Panels/SwatchGrid.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr int stackSpacing = 4;
constexpr int labelAbove = 8;
constexpr int labelBelow = 4;

// The thumbnail filling the tile, cropped to it; the flat panel fill until it is there.
void paintThumb(QPainter& painter, const QRectF& area, const QImage& thumb) {
    if (thumb.isNull()) {
        painter.fillRect(area, Theme::panel.resolved());
        return;
    }
    // Scales the thumbnail until it covers both sides of the area, centred. A 288×180 thumbnail in
    // a 100×100 area becomes 160×100, starting 30 to the left of the area.
    const QSizeF fill = QSizeF(thumb.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center().x() - fill.width() / 2, area.center().y() - fill.height() / 2, fill.width(),
                        fill.height());
    painter.drawImage(target, thumb);
}

} // namespace

WallpaperPage::WallpaperPage(std::shared_ptr<EditorModel> model, WallpaperStore& store, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), store_(store),
      progress_(new TextBlock([] { return Theme::font(12, Weight::Medium); }, Theme::dim)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(stackSpacing);
    column->addWidget(progress_);
    // Families follow the header's order, and tiles within a family follow the catalogue's order.
    // An item whose family is not listed gets no tile.
    for (const char* family : families) {
        column->addSpacing(labelAbove);
        column->addWidget(new SectionLabel(QString::fromUtf8(family)));
        column->addSpacing(labelBelow);
        auto* grid = new SwatchGrid;
        for (const Wallpapers::Item& item : Wallpapers::all()) {
            if (item.family != family) {
                continue;
            }
            const QString id = QString::fromStdString(item.id);
            // The store is asked on every paint, so a tile shows its thumbnail as soon as it
            // arrives without being rebuilt.
            auto* tile = new Swatch(QString::fromStdString(item.name), [this, id](QPainter& painter, const QRectF& area) {
                paintThumb(painter, area, store_.thumb(id));
            });
            connect(tile, &Swatch::clicked, this, [this, id = item.id] { Edits::wallpaperTile(*model_, id); });
            // Keyed by id. A repeated id would make the map point at the later tile.
            tiles_[item.id] = tile;
            grid->append(tile);
        }
        column->addLayout(grid);
    }
    connect(&store_, &WallpaperStore::thumbAdded, this, [this](const QString& id) {
        // Ids without a tile are ignored.
        if (Swatch* shown = tile(id.toStdString())) {
            shown->update();
        }
    });
    connect(&store_, &WallpaperStore::progressChanged, this, &WallpaperPage::showProgress);
    connect(model_.get(), &EditorModel::projectChanged, this, &WallpaperPage::refresh);
    // Both run once here so the page starts in step with the store and the project.
    showProgress();
    refresh();
}

Swatch* WallpaperPage::tile(const std::string& id) const {
    const auto found = tiles_.find(id);
    return found != tiles_.end() ? found->second : nullptr;
}

void WallpaperPage::refresh() {
    const auto& preset = model_->project().wallpaperPreset;
    for (const auto& [id, tile] : tiles_) {
        // A preset that matches no tile leaves every tile off.
        tile->setOn(preset == id);
    }
}

void WallpaperPage::showProgress() {
    const QString text = store_.progressText();
    progress_->setText(text);
    progress_->setVisible(!text.isEmpty());
}

} // namespace vi::ui
