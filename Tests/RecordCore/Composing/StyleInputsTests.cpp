/*
 * Checks the three small style values read from a Project: Cards with the card texts and whether a
 * header shows, CameraStyle only when the camera is shown, and PointerStyle in every case,
 * together with the values each gives when default-built.
 */
#include "RecordCore/Look/CameraStyle.h"
#include "RecordCore/Composing/Cards.h"
#include "RecordCore/Look/PointerStyle.h"

#include <gtest/gtest.h>

namespace vi {
namespace {

TEST(StyleInputs, CardsCarryTheTextsAndShowTheHeaderOnlyForAShownTitle) {
    struct Case {
        bool showTitle;
        const char* title;
        bool header;
    };
    // Only a shown, non-empty title turns the header on; the end texts are carried even though
    // showEnd is false.
    for (const Case& c : {Case{true, "Demo", true}, Case{true, "", false}, Case{false, "Demo", false}}) {
        Project project;
        project.showTitle = c.showTitle;
        project.title = c.title;
        project.subtitle = "sub";
        project.showEnd = false;
        project.endTitle = "Thanks";
        project.endSubtitle = "bye";
        EXPECT_EQ(Cards::of(project), (Cards{c.title, "sub", "Thanks", "bye", c.header})) << c.showTitle << c.title;
    }
    EXPECT_EQ(Cards(), (Cards{"", "", "", "", false}));
}

TEST(StyleInputs, CameraStyleOnlyWhenTheCameraShows) {
    Project project;
    project.cameraShape = "rounded";
    project.cameraSize = 0.3;
    project.cameraCorner = "tl";
    project.cameraMirror = false;
    project.cameraBorder = true;
    EXPECT_EQ(CameraStyle::of(project), (CameraStyle{"rounded", 0.3, "tl", false, true}));
    project.cameraShow = false;
    // With cameraShow off, of gives nothing, whatever the other camera fields hold.
    EXPECT_FALSE(CameraStyle::of(project));
    EXPECT_EQ(CameraStyle(), (CameraStyle{"circle", 0.24, "br", true, false}));
}

TEST(StyleInputs, PointerStyleAlwaysCopied) {
    Project project;
    project.cursorStyle = "dot";
    project.clickEffect = "none";
    project.clickRipples = true; // the older switch is not read
    const PointerStyle style = PointerStyle::of(project);
    EXPECT_EQ(style.style, "dot");
    EXPECT_EQ(style.effect, "none");
    EXPECT_EQ(PointerStyle().style, "arrow");
    EXPECT_EQ(PointerStyle().effect, "ripple");
}

} // namespace
} // namespace vi
