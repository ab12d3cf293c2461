#include "VavodIdiriz/Inspector/Panels/ImagePage.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Desktop/RegularFile.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/BackgroundImages.h"
#include "VavodIdiriz/DesignSystem/PanelNote.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Inspector/Panels/ImageDropTile.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

// The preview is decoded at about twice the tile's size, enough for a 2x screen.
constexpr int previewWidth = 640;
constexpr int previewHeight = 240;

// The file decoded at a size that covers the preview, without decoding it whole first where
// the format allows; a null image when it cannot be read.
QImage decodePreview(const QString& path) {
    QFile file;
    if (!platform::openRegular(file, path.toStdString())) return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        const QSize cover = size.scaled(previewWidth, previewHeight, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < size.width()) {
            reader.setScaledSize(cover);
        }
    }
    return reader.read();
}

qint64 stampOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

} // namespace

// The background work's way back: cleared when the page goes, so late answers find nothing.
struct ImagePage::Inbox {
    ImagePage* page;
};

ImagePage::ImagePage(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), inbox_(std::make_shared<Inbox>(Inbox{this})),
      tile_(new ImageDropTile), error_(new TextBlock([] { return Theme::font(12, Weight::Semibold); }, Theme::red)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(tile_);
    column->addWidget(error_);
    error_->hide();
    column->addWidget(new PanelNote(QStringLiteral(
        "A photo, your brand colors, a screenshot of your landing page: anything goes behind the recording.")));
    connect(tile_, &ImageDropTile::clicked, this, &ImagePage::pickImage);
    connect(tile_, &ImageDropTile::fileDropped, this, [this](const QString& path) { use(path.toStdString()); });
    connect(model_.get(), &EditorModel::projectChanged, this, &ImagePage::refresh);
    connect(&BackgroundImages::of(*model_), &BackgroundImages::changed, this, &ImagePage::showCopying);
    showCopying();
    refresh();
}

ImagePage::~ImagePage() {
    inbox_->page = nullptr;
    if (dialog_ != nullptr) {
        dialog_->deleteLater();
    }
}

QString ImagePage::imageFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

void ImagePage::pickImage() {
    if (dialog_ == nullptr) {
        dialog_ = new QFileDialog(window(), QStringLiteral("Choose an image"), QString(), imageFilter());
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        // Qt's own dialog: the same on every desktop, and one the tests can drive.
        dialog_->setOption(QFileDialog::DontUseNativeDialog);
        dialog_->setFileMode(QFileDialog::ExistingFile);
        dialog_->setAcceptMode(QFileDialog::AcceptOpen);
        connect(dialog_, &QFileDialog::fileSelected, this, [this](const QString& file) {
            if (!file.isEmpty()) {
                use(file.toStdString());
            }
        });
    }
    dialog_->open();
}

// The file may have changed on disk while the page was away.
void ImagePage::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

bool ImagePage::isCopying() const { return BackgroundImages::of(*model_).isCopying(); }

void ImagePage::use(const std::filesystem::path& file) { BackgroundImages::of(*model_).use(file); }

void ImagePage::showCopying() {
    const BackgroundImages& images = BackgroundImages::of(*model_);
    tile_->setCopying(images.isCopying());
    if (images.problem().empty()) {
        error_->hide();
        error_->setText({});
    } else {
        error_->setText(QStringLiteral("Could not use this image: ") + QString::fromStdString(images.problem()));
        error_->show();
    }
}

// The preview follows the project's image; a file is decoded again only when it is another
// one or has changed on disk since.
void ImagePage::refresh() {
    const auto& wallpaper = model_->project().wallpaper;
    const QString path = wallpaper ? QString::fromStdString(*wallpaper) : QString();
    const qint64 stamp = path.isEmpty() ? -1 : stampOf(path);
    if (path == previewPath_ && stamp == previewStamp_) {
        return;
    }
    previewPath_ = path;
    previewStamp_ = stamp;
    if (path.isEmpty() || stamp < 0) {
        tile_->setPreview({});
        return;
    }
    std::weak_ptr<Inbox> inbox = inbox_;
    platform::runInBackground([path, stamp, inbox = std::move(inbox)] {
        QImage preview = decodePreview(path);
        platform::runOnGuiThread([inbox, path, stamp, preview = std::move(preview)] {
            if (const auto box = inbox.lock(); box && box->page != nullptr) {
                box->page->showPreview(path, stamp, preview);
            }
        });
    });
}

void ImagePage::showPreview(const QString& path, qint64 stamp, const QImage& preview) {
    // An answer for a file the project no longer names is dropped.
    if (path == previewPath_ && stamp == previewStamp_) {
        tile_->setPreview(preview);
    }
}

} // namespace vi::ui
