// The film's picture writer: opaque pictures as JPEG, shaped ones as PNG that keep their
// transparency, the look put back afterwards, and nothing half-written left behind.
#include "VavodIdiriz/Film/FilmSave.h"

#include "Support/TestOutput.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace vi::app::Film {
namespace {

namespace fs = std::filesystem;

// A disc in the middle of an otherwise unpainted view, as the countdown is.
class Disc final : public QWidget {
protected:
    // Only the ellipse is painted, with no pen, so everything outside it stays as the canvas was;
    // a picture taken on a see-through canvas keeps see-through corners.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 40));
        painter.setPen(Qt::NoPen);
        // At 120 × 120 points the disc spans 10 to 110 on each axis, so point (0, 0) lies outside
        // it and point (60, 60) at its centre.
        painter.drawEllipse(rect().adjusted(10, 10, -10, -10));
    }
};

TEST(FilmSave, OpaquePicturesAreJpegsAndShapedOnesArePngsWithSeeThroughCorners) {
    test::TempDir folder;
    Disc view;
    // The fourth argument true asks for an opaque picture, and the ".jpg" name is kept as given.
    ASSERT_TRUE(save(view, {120, 120}, folder / "opaque.jpg", true, ui::Appearance::Dark));
    // With false the picture is shaped; the name still asks for ".jpg", and the checks below show
    // which file actually appears.
    ASSERT_TRUE(save(view, {120, 120}, folder / "count-0.jpg", false, ui::Appearance::Dark));

    const QImage opaque(QString::fromStdString((folder / "opaque.jpg").string()), "jpeg");
    ASSERT_FALSE(opaque.isNull());
    // 120 points at twice the size give 240 × 240 pixels.
    EXPECT_EQ(opaque.size(), QSize(240, 240)) << "drawn at twice its size in points";
    // The corner was never painted, yet it reads fully opaque because the JPEG keeps no alpha.
    EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 255);

    EXPECT_FALSE(fs::exists(folder / "count-0.jpg")) << "a shaped picture is a PNG under the same base name";
    const QImage shaped(QString::fromStdString((folder / "count-0.png").string()), "png");
    ASSERT_FALSE(shaped.isNull());
    EXPECT_EQ(shaped.size(), QSize(240, 240));
    // Pixel (0, 0) is point (0, 0), outside the disc's 10-point inset, so it stays transparent in
    // the PNG.
    EXPECT_EQ(qAlpha(shaped.pixel(0, 0)), 0) << "the corner outside the disc";
    // Pixel (120, 120) at twice the size is point (60, 60), the middle of the disc.
    EXPECT_EQ(qAlpha(shaped.pixel(120, 120)), 255) << "the disc itself";

    int entries = 0;
    // Counts whatever the folder holds, so any leftover working file would push the total past the
    // two pictures.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file is left";
}

TEST(FilmSave, APictureInTheOtherLookLeavesTheInterfaceInTheLookItHad) {
    test::TempDir folder;
    Disc view;
    ui::Theme::setAppearance(ui::Appearance::Dark);
    ASSERT_TRUE(save(view, {60, 60}, folder / "light.jpg", true, ui::Appearance::Light));
    EXPECT_EQ(ui::Theme::appearance(), ui::Appearance::Dark);
    ui::Theme::setAppearance(ui::Appearance::Light);
    ASSERT_TRUE(save(view, {60, 60}, folder / "dark.jpg", true, ui::Appearance::Dark));
    EXPECT_EQ(ui::Theme::appearance(), ui::Appearance::Light);
}

TEST(FilmSave, AFolderThatCannotTakeThePictureFailsAndSaysSo) {
    test::TempDir folder;
    Disc view;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save(view, {60, 60}, folder / "missing" / "x.jpg", true, ui::Appearance::Dark));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("film: cannot write"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

} // namespace
} // namespace vi::app::Film
