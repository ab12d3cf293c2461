#pragma once

#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>


namespace vi {
class EditorModel;
}

namespace vi::ui {

class ImageDropTile;
class TextBlock;

// The Background panel's own-image page. A file chosen in the dialog or dropped on the tile is
// handed to the recording's background images, which check it, copy it into the recording's
// folder and make the copy the background, whether this page is still open or not. While the
// last choice is copied the tile says so; a file that could not be used leaves the background as
// it was and a red line says why.
class ImagePage : public QWidget {
public:
    static constexpr int spacing = 10;

    explicit ImagePage(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~ImagePage() override;

    ImageDropTile* tile() const { return tile_; }
    // "Could not use this image: " and the reason, while there is one.
    TextBlock* error() const { return error_; }
    // The file dialog while it is open, or null.
    QFileDialog* fileDialog() const { return dialog_; }

    // Opens the file dialog for one image file.
    void pickImage();
    // Checks and copies `file`, then makes the copy the background.
    void use(const std::filesystem::path& file);
    // The copy of the last choice is under way.
    bool isCopying() const;

    // The file-dialog filter: every image format that can be read.
    static QString imageFilter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Inbox;
    void showCopying();
    void refresh();
    void showPreview(const QString& path, qint64 stamp, const QImage& preview);

    std::shared_ptr<EditorModel> model_;
    std::shared_ptr<Inbox> inbox_;
    ImageDropTile* tile_;
    TextBlock* error_;
    QPointer<QFileDialog> dialog_;
    // The preview shown and the file and modification time it was made from.
    QString previewPath_;
    qint64 previewStamp_ = -1;
};

} // namespace vi::ui
