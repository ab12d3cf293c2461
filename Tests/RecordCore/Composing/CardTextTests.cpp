// Card and caption text from whatever a user may type: scripts that join and run right to
// left, colour emoji, marks, control characters and the longest title a line edit takes.
#include "RecordCore/Composing/Overlays.h"

#include "Platform/Raster/Composite.h"
#include "Platform/Raster/ImageFile.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vi {
namespace {

using raster::Color;
using raster::Image;

// QLineEdit's default maxLength: the longest title the text panel can hand on.
constexpr int longestTitle = 32767;

struct Sample {
    const char* name;
    std::string text;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> list{
        {"arabic", "مرحبا بالعالم، هذا عنوان"},
        {"hebrew", "שלום עולם, זו כותרת"},
        {"mixed direction", "Release 2.0 — إصدار جديد (שלום) ok"},
        {"emoji skin tones", "👋🏽 👍🏿 🙌🏻"},
        {"emoji zwj", "👩‍💻 👨‍👩‍👧‍👦 🏳️‍🌈"},
        {"flags", "🇫🇷 🇯🇵 🇧🇷"},
        {"combining marks", "e\u0301 a\u0308 Z\u0351\u0352\u0353\u0354 n\u0303"},
        {"cjk", "新しい録画 비디오 视频"},
        {"control characters", std::string("tab\there\nline\rback\x01\x7f") + '\0' + "end"},
        {"lone marks and joiners", "\u0301\u200d\u200c\ufe0f"},
    };
    return list;
}

int inkedPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.at(x, y).a > 64;
    }
    return count;
}

// Pixels of a clear hue: white ink and its grey shadow never make them, colour glyphs do.
int colouredPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.at(x, y);
            if (p.a < 128) continue;
            const int high = std::max({p.r, p.g, p.b});
            const int low = std::min({p.r, p.g, p.b});
            count += high - low > 80;
        }
    }
    return count;
}

// Whether every column between the first and the last inked one holds ink: a joined word
// is one unbroken stroke along its baseline.
bool unbrokenColumns(const Image& image) {
    std::vector<bool> inked(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height() && !inked[std::size_t(x)]; ++y) inked[std::size_t(x)] = image.at(x, y).a > 100;
    }
    const auto first = std::find(inked.begin(), inked.end(), true);
    const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
    return first < last && std::all_of(first, last, [](bool b) { return b; });
}

TEST(CardTextTests, EveryScriptAndSymbolDrawsOnEveryCard) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const Image title = Overlays::textBlock(sample.text, sample.text, 700, 64, Color::gray(1), 1080);
        ASSERT_FALSE(title.isNull());
        if (std::string(sample.name) != "lone marks and joiners") {
            EXPECT_GT(inkedPixels(title), 200);
        }
        EXPECT_LE(title.width(), 701);
        const Image end = Overlays::endCard(sample.text, sample.text, 1, 1080);
        ASSERT_FALSE(end.isNull());
        EXPECT_GT(inkedPixels(end), 200);  // the mark at least
        const Image caption = Overlays::captionLine({sample.text, sample.text}, 1, "highlight", 44, 900);
        ASSERT_FALSE(caption.isNull());
    }
}

TEST(CardTextTests, ArabicStaysJoinedUnderTheTitlesTightSpacing) {
    // Every letter of this name joins its neighbours; the same letters kept apart by zero-width
    // non-joiners show the test can see a break.
    const Image joined = Overlays::textBlock("محمد", "", 700, 96, Color::gray(0));
    const Image apart = Overlays::textBlock("م\u200cح\u200cم\u200cد", "", 700, 96, Color::gray(0));
    EXPECT_TRUE(unbrokenColumns(joined));
    EXPECT_FALSE(unbrokenColumns(apart));
    // Shaped into joining forms, the word is narrower than its isolated letters.
    EXPECT_LT(inkedPixels(joined), inkedPixels(apart));
}

TEST(CardTextTests, ColourEmojiKeepTheirColourAtEveryScale) {
    for (const double scale : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        EXPECT_GT(colouredPixels(Overlays::textBlock("Shipped 🎉🚀", "", 900 * scale, 64 * scale, Color::gray(1))),
                  100 * scale * scale);
        EXPECT_GT(colouredPixels(Overlays::endCard("Thanks 👩🏽‍💻", "🇯🇵", scale)), 100 * scale * scale);
    }
    EXPECT_EQ(colouredPixels(Overlays::textBlock("Plain words", "", 900, 64, Color::gray(1))), 0);
}

TEST(CardTextTests, AWordWiderThanTheCardBreaksInsteadOfRunningPast) {
    const std::string word(120, 'W');
    const Image one = Overlays::textBlock("W", "", 600, 48, Color::gray(1));
    const Image broken = Overlays::textBlock(word, "", 600, 48, Color::gray(1));
    EXPECT_LE(broken.width(), 601);
    EXPECT_GT(broken.height(), 4 * one.height());
    // Ink reaches close to both edges: the lines are filled, not one glyph each.
    int leftmost = broken.width();
    for (int y = 0; y < broken.height(); ++y) {
        for (int x = 0; x < broken.width(); ++x) {
            if (broken.at(x, y).a > 100) leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_LT(leftmost, 60);
}

TEST(CardTextTests, TheLongestTitleIsCutToTheHeightItMayTake) {
    std::string words;
    while (int(words.size()) < longestTitle) words += "lorem ipsum ";
    words.resize(std::size_t(longestTitle));
    const std::string unbroken(std::size_t(longestTitle), 'x');
    for (const std::string& title : {words, unbroken}) {
        const Image card = Overlays::textBlock(title, "and a subtitle", 1536, 64, Color::gray(1), 1080);
        EXPECT_LE(card.height(), 1080);
        EXPECT_GT(card.height(), 540);  // filled to the limit, not dropped
        const Image end = Overlays::endCard(title, title, 1, 1080);
        EXPECT_LE(end.height(), 1080);
        EXPECT_GT(inkedPixels(end), 10000);
    }
    // The title's first line is kept even where not one line fits.
    EXPECT_GT(Overlays::textBlock("Title", "Subtitle", 600, 64, Color::gray(1), 10).height(), 0);
}

TEST(CardTextTests, ControlCharactersAreSpacesOrNothing) {
    const auto same = [](const std::string& a, const std::string& b) {
        const Image left = Overlays::textBlock(a, "", 900, 48, Color::gray(1));
        const Image right = Overlays::textBlock(b, "", 900, 48, Color::gray(1));
        return left.width() == right.width() && left.height() == right.height() && inkedPixels(left) == inkedPixels(right);
    };
    EXPECT_TRUE(same("one\ntwo\tthree\rfour", "one two three four"));
    EXPECT_TRUE(same(std::string("ab\x01\x7f") + '\0' + "cd", "abcd"));
}

TEST(CardTextTests, WritesASheetOfCardsInEveryScript) {
    // Not a check: a person looks at this to see Arabic joined right to left and emoji in colour.
    std::vector<Image> cards;
    for (const Sample& sample : samples()) cards.push_back(Overlays::textBlock(sample.text, sample.name, 900, 56, Color::gray(1)));
    cards.push_back(Overlays::endCard("شكرا للمشاهدة 🎬", "👩🏽‍💻 vavod.example", 1));
    int width = 0;
    int height = 20;
    for (const Image& image : cards) {
        width = std::max(width, image.width());
        height += image.height() + 20;
    }
    raster::Bitmap sheet(width + 40, height);
    sheet.clear(Color{0.2, 0.22, 0.27, 1}.pixel());
    int y = 20;
    for (const Image& image : cards) {
        raster::compositeOver(sheet, image.placedAt({20 + (width - image.width()) / 2, y}));
        y += image.height() + 20;
    }
    ASSERT_TRUE(raster::writePng(std::move(sheet).freeze(), test::outputDirectory() / "card-scripts.png"));
}

} // namespace
} // namespace vi
