// The film's picture writer and the canvases it shares with the drawing: pictures land whole and
// in the order they were queued, a failed one is counted without stopping the rest, nothing queued
// is lost at the end, and a canvas is drawn into again only once the writer has let its picture go.
#include "VavodIdiriz/Film/Canvases.h"
#include "VavodIdiriz/Film/FilmSave.h"
#include "VavodIdiriz/Film/PictureWriter.h"

#include "Platform/Raster/QtBridge.h"
#include "Support/TestOutput.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace vi::app::Film {
namespace {

namespace fs = std::filesystem;

raster::Image plain(QColor color) {
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return raster::imageFromQImage(image);
}

QColor colorOf(const fs::path& file) {
    const QImage image(QString::fromStdString(file.string()), "jpeg");
    return image.isNull() ? QColor() : image.pixelColor(32, 24);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

int entriesIn(const fs::path& folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    return entries;
}

TEST(PictureWriter, PicturesLandWholeInTheOrderTheyCame) {
    test::TempDir folder;
    std::atomic<int> heard = 0;
    PictureWriter writer([&](std::chrono::nanoseconds) { ++heard; });
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
    // Every picture goes to the same file: the one left there is the last written.
    for (const QColor& color : colors) writer.add(plain(color), folder / "same.jpg", true);
    for (int i = 0; i < 6; ++i) writer.add(plain(colors[i]), folder / (std::to_string(i) + ".jpg"), true);
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(heard, 12);
    EXPECT_TRUE(near(colorOf(folder / "same.jpg"), colors[5]));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(near(colorOf(folder / (std::to_string(i) + ".jpg")), colors[i])) << i;
    EXPECT_EQ(entriesIn(folder.path()), 7) << "no temporary file is left";
}

TEST(PictureWriter, AFailedPictureIsCountedAndTheRestAreStillWritten) {
    test::TempDir folder;
    PictureWriter writer;
    testing::internal::CaptureStderr();
    writer.add(plain(Qt::red), folder / "missing" / "0000.jpg", true);
    writer.add(plain(Qt::blue), folder / "0001.jpg", true);
    EXPECT_EQ(writer.finish(), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("film: cannot write"), std::string::npos) << said;
    EXPECT_TRUE(near(colorOf(folder / "0001.jpg"), Qt::blue));
    writer.add(plain(Qt::green), folder / "missing" / "0002.jpg", true);
    EXPECT_EQ(writer.finish(), 2) << "failures add up over the run";
}

TEST(PictureWriter, WhatIsStillQueuedAtTheEndIsWritten) {
    test::TempDir folder;
    {
        PictureWriter writer;
        for (int i = 0; i < 4; ++i) writer.add(plain(Qt::red), folder / (std::to_string(i) + ".jpg"), true);
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(colorOf(folder / (std::to_string(i) + ".jpg")), Qt::red)) << i;
}

// A view of one colour that can change between pictures.
class Plain final : public QWidget {
public:
    QColor color = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color); }
};

TEST(Canvases, ACanvasIsDrawnIntoAgainOnlyOnceItsPictureIsLetGo) {
    test::TempDir folder;
    Plain view;
    Canvases canvases;
    QImage* first = canvases.free();
    ASSERT_NE(first, nullptr);
    std::optional<raster::Image> red = draw(view, {40, 30}, folder / "a.jpg", true, ui::Appearance::Dark, first);
    ASSERT_TRUE(red);
    const std::uint8_t* redPixels = red->row(0);

    // The red picture still waits for the writer: the next one goes elsewhere and leaves it red.
    view.color = Qt::blue;
    QImage* second = canvases.free();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    std::optional<raster::Image> blue = draw(view, {40, 30}, folder / "b.jpg", true, ui::Appearance::Dark, second);
    ASSERT_TRUE(blue);
    EXPECT_NE(blue->row(0), redPixels);
    EXPECT_EQ(red->pixels(10)[10].r, 255);
    EXPECT_EQ(red->pixels(10)[10].b, 0);

    // Once written, its canvas takes the next picture in the same memory.
    red.reset();
    EXPECT_EQ(canvases.free(), first);
    view.color = Qt::green;
    const auto green = draw(view, {40, 30}, folder / "c.jpg", true, ui::Appearance::Dark, canvases.free());
    ASSERT_TRUE(green);
    EXPECT_EQ(green->row(0), redPixels);
    EXPECT_GT(green->pixels(10)[10].g, 100);
    EXPECT_EQ(blue->pixels(10)[10].b, 255) << "the picture still held is untouched";
}

} // namespace
} // namespace vi::app::Film
