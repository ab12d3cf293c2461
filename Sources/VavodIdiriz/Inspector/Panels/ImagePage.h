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
// checked to be an image and copied into the recording's folder off the GUI thread; only a
// copy that worked becomes the background. Otherwise the background stays as it was and a
// red line says why.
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
    bool isCopying() const;

    // The file-dialog filter: every image format that can be read.
    static QString imageFilter();

private:
    struct Inbox;
    void copied(const std::optional<std::filesystem::path>& copy, const std::string& reason);
    void refresh();
    void showPreview(const QString& path, qint64 stamp, const QImage& preview);

    std::shared_ptr<EditorModel> model_;
    std::shared_ptr<Inbox> inbox_;
    ImageDropTile* tile_;
    TextBlock* error_;
    QPointer<QFileDialog> dialog_;
    int copying_ = 0;
    // The preview shown and the file and modification time it was made from.
    QString previewPath_;
    qint64 previewStamp_ = -1;
};

} // namespace vi::ui
