/*
 * Checks the parts of Transcriber that need no speech engine: how a sound length becomes chunks
 * with progress fractions, how engine words turn into caption words in source seconds, which
 * engine tokens are shown, which languages count as understood, how the system language is read
 * from the locale variables, and which failures come before any file is opened. Tests that depend
 * on the locale set LANG and clear LC_ALL and LC_MESSAGES through a SystemLanguage held for the
 * test's scope.
 */
#include "RecordCore/Captions/Transcriber.h"

#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace vi {
namespace {

// One sound length and the chunks its plan must give, in order.
struct PlanCase {
    double duration;
    std::vector<Transcriber::Chunk> chunks; // start, end, progress after it
};

// Progress after a chunk is its end over the length, and the last chunk reaches exactly 1. A tail
// of less than 0.2 s is dropped: 100.1 gives two chunks ending at 50/100.1 and 100/100.1, while
// 100.3 keeps a third chunk from 100 to 100.3. A length of 0.2 s or less, NaN or infinity gives no
// chunks.
TEST(Transcriber, SoundIsHeardInFiftySecondChunksLeavingTheLastFifthOfASecondOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PlanCase cases[] = {
        {0.2, {}},
        {0.0, {}},
        {-3, {}},
        {nan, {}},
        {inf, {}},
        {45, {{0, 45, 1}}},
        // Off the 1/600 s grid, as a length counted in samples is: the bound is on the grid, the
        // progress still reaches 1.
        {45.0001, {{0, 45, 1}}},
        {100.1, {{0, 50, 50 / 100.1}, {50, 100, 100 / 100.1}}},
        {100.3, {{0, 50, 50 / 100.3}, {50, 100, 100 / 100.3}, {100, 100.3, 1}}},
        {120, {{0, 50, 50.0 / 120}, {50, 100, 100.0 / 120}, {100, 120, 1}}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.duration);
        const auto plan = Transcriber::chunkPlan(c.duration);
        ASSERT_EQ(plan.size(), c.chunks.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_NEAR(plan[i].start, c.chunks[i].start, 1e-9);
            EXPECT_NEAR(plan[i].end, c.chunks[i].end, 1e-9);
            // Compared exactly, since the last chunk's progress must be exactly 1 even off the
            // grid, as with 45.0001.
            EXPECT_DOUBLE_EQ(plan[i].progress, c.chunks[i].progress) << "after chunk " << i;
        }
    }
}

TEST(Transcriber, EngineWordsBecomeCaptionWordsInSourceTimeAndAtLeastTheShortestLength) {
    // 12.5 s into the second chunk, 0.03 s long (three frames: 1250 to 1252 inclusive).
    const std::vector<speech::RecognizedWord> heard = {
        {"open", 1250, 1252}, {"", 1300, 1320}, {"window", 1400, 1449}};
    // Frames are hundredths: 1250 is 12.5 s, plus the 50 s offset gives 62.5. End frame 1252 is
    // inclusive, so the word ends at 62.53, which is lengthened to the 0.08 s shortest word,
    // 62.58. The word with empty text is dropped.
    const auto words = Transcriber::captionWords(heard, 50);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "open");
    EXPECT_NEAR(words[0].start, 62.5, 1e-9);
    EXPECT_NEAR(words[0].end, 62.58, 1e-9);
    EXPECT_EQ(words[1].text, "window");
    EXPECT_NEAR(words[1].start, 64.0, 1e-9);
    EXPECT_NEAR(words[1].end, 64.5, 1e-9);
}

TEST(Transcriber, TheEnginesMarkersAndVariantsAreNotShownAsWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"<s>", ""}, {"</s>", ""}, {"<sil>", ""}, {"[NOISE]", ""}, {"++UM++", ""}, {"", ""},
        {"read(2)", "read"}, {"window", "window"}, {"don't", "don't"},
    };
    // Markers and fillers show as nothing, and a "(2)" variant suffix is cut off.
    for (const auto& [engine, shown] : cases) EXPECT_EQ(speech::displayedWord(engine), shown) << engine;
}

TEST(Transcriber, EnglishInEveryRegionIsUnderstoodAndNothingElse) {
    const std::pair<const char*, bool> cases[] = {
        {"en", true}, {"en-US", true}, {"en-GB", true}, {"en_AU", true}, {"EN", true},
        {"eng", false}, {"de", false}, {"fr-CA", false}, {"", false}, {"e", false},
    };
    // Any English region is accepted in any case, with a hyphen or an underscore, but "eng" and
    // "e" are not.
    for (const auto& [language, understood] : cases) EXPECT_EQ(Transcriber::understands(language), understood) << language;
}

// The locale variables of one test: LANG as given, the two that would override it unset.
struct SystemLanguage {
    // LC_ALL and LC_MESSAGES would override LANG, so both are cleared. A null lang unsets LANG.
    explicit SystemLanguage(const char* lang) {
        environment.set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt);
        environment.set("LANG", lang ? std::optional<std::string>(lang) : std::nullopt);
    }
    test::ScopedEnvironment environment;
};

TEST(Transcriber, TheSystemLanguageComesFromTheLocaleSettings) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "en-GB"}, {"de_DE@euro", "de-DE"}, {"C", "en"}, {"POSIX", "en"}, {nullptr, ""},
    };
    // The codeset and the @ modifier are dropped and the underscore becomes a hyphen. C and POSIX
    // read as "en", and an unset LANG gives an empty string.
    for (const auto& [lang, language] : cases) {
        SystemLanguage system(lang);
        EXPECT_EQ(Transcriber::systemLanguage(), language) << (lang ? lang : "unset");
    }
}

TEST(Transcriber, RefusalsAndAMissingEngineFailWithTheirMessageBeforeAnyFileIsRead) {
    // The file does not exist: reaching it would fail with another message.
    const std::filesystem::path nowhere = "/nonexistent/recording.mp4";
    auto failureOf = [&](Transcriber::Options options) -> std::string {
        try {
            Transcriber::words(nowhere, options);
        } catch (const Transcriber::Failure& failure) {
            return failure.message();
        }
        return "no failure";
    };
    // With an English system, only the refusal or the model folder decides the first two outcomes.
    SystemLanguage english("en_US.UTF-8");

    Transcriber::Options refused;
    refused.authorise = [] { return false; };
    EXPECT_EQ(failureOf(refused), Transcriber::kNotAuthorised);

    Transcriber::Options noModel;
    noModel.modelFolder = "/nonexistent/model";
    std::vector<std::string> logged;
    noModel.log = [&](const std::string& line) { logged.push_back(line); };
    EXPECT_EQ(failureOf(noModel), Transcriber::kNotAvailable);
    // The missing model leaves exactly one line in the log.
    EXPECT_EQ(logged.size(), 1u);

    Transcriber::Options german;
    german.language = "de";
    {
        SystemLanguage germanSystem("de_DE.UTF-8");
        // Neither the asked language nor the system's is English, so the run is refused as not
        // available.
        EXPECT_EQ(failureOf(german), Transcriber::kNotAvailable);
    }
}

} // namespace
} // namespace vi
