#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/Thumbnailer.h"
#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/LinkButton.h"
#include "VavodIdiriz/DesignSystem/PanelHeader.h"
#include "VavodIdiriz/DesignSystem/SectionLabel.h"
#include "VavodIdiriz/DesignSystem/SliderRow.h"
#include "VavodIdiriz/Inspector/Panels/AimView.h"
#include "VavodIdiriz/Inspector/Panels/BlockSpan.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QVBoxLayout>

#include <exception>

namespace vi::ui {

namespace {

constexpr int zoomPanelPadding = 20;
constexpr int zoomPanelSpacing = 18;
constexpr int groupSpacing = 8;

// A still of the recording at `seconds`, uncropped; null when it cannot be read. Off the GUI thread.
QImage readStill(const std::filesystem::path& source, double seconds) {
    try {
        media::Thumbnailer thumbnailer(media::Asset::open(source), ZoomPanel::stillWidth, ZoomPanel::stillHeight,
                                       ZoomPanel::stillTolerance);
        if (auto frame = thumbnailer.at(seconds)) return raster::qimageView(imageOfFrame(*frame)).copy();
    } catch (const std::exception&) {
        // An unreadable recording leaves the panel fill in place; aiming still works.
    }
    return {};
}

} // namespace

struct ZoomPanel::Inbox {
    ZoomPanel* panel;
};

QString ZoomPanel::zoomText(double zoom) { return QString::asprintf("%.1f", zoom) + QChar(0x00D7); }

ZoomPanel::ZoomPanel(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent)
    : QScrollArea(parent), model_(std::move(model)), block_(block), inbox_(std::make_shared<Inbox>(Inbox{this})) {
    setFrameShape(QFrame::NoFrame);
    // A click on the panel's ground leaves the keyboard focus where it was, so the editor's
    // keys go on working.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(zoomPanelPadding, zoomPanelPadding, zoomPanelPadding, zoomPanelPadding);
    column->setSpacing(zoomPanelSpacing);

    header_ = new PanelHeader(QStringLiteral("Zoom"), QString(),
                              [model = model_.get()] { model->setSelection(EditorModel::Selection::none()); });
    column->addWidget(header_);

    auto* aimGroup = new QVBoxLayout;
    aimGroup->setSpacing(groupSpacing);
    aimGroup->addWidget(new SectionLabel(QStringLiteral("Aim \u00B7 drag the frame")));
    aim_ = new AimView(model_, block_);
    aimGroup->addWidget(aim_);
    column->addLayout(aimGroup);

    slider_ = new SliderRow(QStringLiteral("Zoom"), lowestZoom, highestZoom, &ZoomPanel::zoomText);
    connect(slider_, &SliderField::valueEdited, this, [this](double zoom) { Edits::zoomLevel(*model_, block_, zoom); });
    column->addWidget(slider_);

    remove_ = new LinkButton(QStringLiteral("trash"), QStringLiteral("Remove zoom"), Theme::red);
    connect(remove_, &LinkButton::clicked, this, [this] { model_->deleteZoom(block_); });
    column->addWidget(remove_, 0, Qt::AlignLeft);
    column->addStretch(1);
    setWidget(content);

    connect(model_.get(), &EditorModel::projectChanged, this, &ZoomPanel::refresh);
    connect(model_.get(), &EditorModel::planChanged, this, &ZoomPanel::refresh);
    refresh();
    loadStill();
}

ZoomPanel::~ZoomPanel() = default;

void ZoomPanel::setBlock(const Uuid& block) {
    if (block == block_) return;
    block_ = block;
    aim_->setBlock(block);
    refresh();
    loadStill();
}

// A block that has gone (removed, or undone away) keeps its last face until the panel goes.
void ZoomPanel::refresh() {
    const auto block = model_->zoomBlock(block_);
    if (!block) return;
    header_->setDetail(blockSpan(block->start, block->end));
    slider_->setValue(block->zoom);
    // The crop decides the still's aspect, so the aim view's height follows it.
    aim_->updateGeometry();
    aim_->update();
}

void ZoomPanel::loadStill() {
    const auto block = model_->zoomBlock(block_);
    if (!block) return;
    const double middle = (block->start + block->end) * 0.5;
    setProperty("snapshotReady", false);
    std::weak_ptr<Inbox> inbox = inbox_;
    platform::runInBackground([source = model_->source(), middle, id = block_, inbox = std::move(inbox)] {
        QImage still = readStill(source, middle);
        platform::runOnGuiThread([inbox, id, still = std::move(still)]() mutable {
            const auto box = inbox.lock();
            if (!box || box->panel->block_ != id) return;
            // A still that cannot be read leaves the one shown; either way the picture is done.
            if (!still.isNull()) box->panel->aim_->setStill(std::move(still));
            box->panel->setProperty("snapshotReady", true);
        });
    });
}

} // namespace vi::ui
