/*
 * Tests the Updater, which sits between stored update choices and an update controller made on
 * start by a factory. Harness builds each Updater from in-memory settings, a feed flag and a
 * factory that counts its calls and returns either a refusal text or a FakeController that records
 * each request as a string. Tests call start, the choice setters and checkNow, then drive the
 * delegate callbacks directly, as the engine would. They check the status text, the recorded calls
 * and what stays in the settings.
 */
#include "VavodIdiriz/Updates/Updater.h"

#include "Platform/Updates/StoredUpdateSettings.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Updates/RelativeTime.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vi::app {
namespace {

using namespace platform::updates;
using Clock = std::chrono::system_clock;

// Stands in for the engine: records what the updater asks of it.
class FakeController final : public UpdateController {
public:
    // The requests in order, such as "checks on" and then "downloads on".
    std::vector<std::string> calls;
    // Empty until a test sets it; the "checked … ago" part of the status is built from it.
    std::optional<Clock::time_point> lastCheck;

    // The fake never holds back a check.
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override { calls.push_back("check"); }
    void setAutomaticallyChecksForUpdates(bool on) override { calls.push_back(on ? "checks on" : "checks off"); }
    void setAutomaticallyDownloadsUpdates(bool on) override { calls.push_back(on ? "downloads on" : "downloads off"); }
    std::optional<Clock::time_point> lastUpdateCheckDate() const override { return lastCheck; }
    InstallOutcome installOnQuit(const InstallStepHook&) override { return {}; }
    bool relaunchRequested() const override { return false; }
    std::filesystem::path relaunchProgram() const override { return {}; }
};

// The factory's lambdas capture this and read feed and refusal when called, so the Harness must
// outlive its Updater, and the tests declare h first for that reason.
struct Harness {
    MemoryUpdateSettings settings;
    bool feed = true;
    std::optional<std::string> refusal; // the engine's answer when it cannot update this copy
    // Points into the FakeController handed to the Updater; null until the factory has made one.
    FakeController* controller = nullptr;
    // The number of factory calls, used to show that a start asks at most once.
    int made = 0;

    std::unique_ptr<Updater> make() {
        return std::make_unique<Updater>(
            settings, [this] { return feed; },
            [this](UpdateDelegate&) -> std::variant<std::unique_ptr<UpdateController>, std::string> {
                ++made;
                // A refusal text is returned in place of a controller.
                if (refusal) return *refusal;
                auto fake = std::make_unique<FakeController>();
                controller = fake.get();
                return fake;
            });
    }
};

UpdateItem itemWithVersion(const char* display) {
    UpdateItem item;
    // Only displayVersion appears in statuses, such as "Downloading version 2.1…".
    item.version = "210";
    item.displayVersion = display;
    return item;
}

TEST(Updater, StartsOnlyOnceAndOnlyWithAFeed) {
    Harness h;
    auto updater = h.make();
    // Before start, the status already gives the hourly text.
    EXPECT_EQ(updater->status(), UpdaterText::everyHour) << "before the start";
    updater->start();
    ASSERT_NE(updater->controller(), nullptr);
    updater->start();
    EXPECT_EQ(h.made, 1) << "a second start does nothing";
    // Start applies the automatic choice as two requests, checks and then downloads.
    EXPECT_EQ(h.controller->calls, (std::vector<std::string>{"checks on", "downloads on"}));
    EXPECT_EQ(updater->status(), UpdaterText::automaticOn);
    EXPECT_FALSE(updater->doesNotUpdate());
    EXPECT_TRUE(updater->choicesApply());
    EXPECT_TRUE(updater->automaticInEffect());
}

// A copy that will never check (built without a feed, or running where updates cannot replace
// it) says why for the whole run, and promises no checks. Its choices are in effect off and take
// no change, while the stored ones stay for a copy that updates.
TEST(Updater, ACopyThatCannotUpdateSaysWhyInsteadOfPromisingChecks) {
    const std::string runsFrom = "This copy of Vavod Idiriz runs from /opt/vavod-idiriz, which updates cannot replace.";
    struct Case {
        const char* name;
        bool feed;
        std::optional<std::string> refusal;
        QString status;
        int made;
    };
    // Without a feed the factory is never called; with a refusal it is called once, and its text
    // becomes the status word for word.
    const Case cases[] = {
        {"no update feed", false, std::nullopt, UpdaterText::noFeed, 0},
        {"runs from where updates cannot replace it", true, runsFrom, QString::fromStdString(runsFrom), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.feed = c.feed;
        h.refusal = c.refusal;
        // Early updates are stored on, to show the copy reports them as off in effect while the
        // stored value is kept.
        h.settings.setBool(earlyUpdatesKey, true);
        auto updater = h.make();
        EXPECT_TRUE(updater->earlyInEffect()) << "until the start finds out";
        updater->start();
        EXPECT_EQ(updater->controller(), nullptr);
        EXPECT_TRUE(updater->doesNotUpdate());
        EXPECT_FALSE(updater->choicesApply());
        EXPECT_FALSE(updater->automaticInEffect());
        EXPECT_FALSE(updater->earlyInEffect());
        EXPECT_EQ(updater->status().toStdString(), c.status.toStdString());
        // After a failed start these calls do nothing: no second factory call, no check, and no
        // change to the choices or settings.
        updater->start();
        updater->checkNow();
        updater->setAutomatic(false);
        updater->setEarly(false);
        EXPECT_TRUE(updater->automatic());
        EXPECT_TRUE(updater->early());
        EXPECT_EQ(h.settings.boolValue(earlyUpdatesKey), true);
        EXPECT_EQ(h.made, c.made) << "asked once";
        EXPECT_FALSE(updater->checking());
        EXPECT_EQ(updater->status().toStdString(), c.status.toStdString()) << "for the whole run";
    }
}

TEST(Updater, InitialChoicesComeFromTheSettings) {
    struct Case {
        std::optional<bool> stored;
        bool automatic;
    };
    // Nothing stored reads as automatic; a stored false turns it off.
    for (const Case& c : {Case{std::nullopt, true}, Case{false, false}, Case{true, true}}) {
        Harness h;
        if (c.stored) {
            h.settings.setBool(automaticallyUpdateKey, *c.stored);
        }
        // An integer at the early key is not read as a Boolean, so early stays off.
        h.settings.setInteger(earlyUpdatesKey, 7); // not a Boolean
        auto updater = h.make();
        EXPECT_EQ(updater->automatic(), c.automatic);
        EXPECT_FALSE(updater->early());
    }
}

// The engine keeps the choice in the settings file, where every value is text: only "true" and
// "false" are a choice, and anything else there (a number, a word, nothing) leaves updates
// automatic rather than being read as off.
TEST(Updater, AutomaticIsOnUnlessTheSettingsFileSaysFalse) {
    struct Case {
        const char* line;
        bool automatic;
    };
    for (const Case& c : {Case{"", true}, Case{"SUAutomaticallyUpdate=false", false},
                          Case{"SUAutomaticallyUpdate=true", true}, Case{"SUAutomaticallyUpdate=0", true},
                          Case{"SUAutomaticallyUpdate=off", true}, Case{"SUAutomaticallyUpdate=", true}}) {
        vi::test::TempDir dir;
        // The empty-line case leaves the key out altogether.
        std::ofstream(dir / "settings.ini") << "[General]\n" << c.line << "\n";
        QSettings file(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat);
        StoredUpdateSettings settings(file);
        // The factory is never reached, since the Updater is not started; only the stored choice
        // is read.
        const Updater updater(settings, [] { return false; },
                              [](UpdateDelegate&) -> std::variant<std::unique_ptr<UpdateController>, std::string> {
                                  return std::string("never made");
                              });
        EXPECT_EQ(updater.automatic(), c.automatic) << c.line;
    }
}

TEST(Updater, AutomaticBeforeStartIsAppliedByStartAndNeverWritten) {
    Harness h;
    auto updater = h.make();
    // Before start, the choice is held without making a controller and is applied by the start
    // below.
    updater->setAutomatic(false);
    EXPECT_EQ(h.made, 0);
    updater->start();
    EXPECT_EQ(h.controller->calls, (std::vector<std::string>{"checks off", "downloads off"}));
    EXPECT_EQ(updater->status(), UpdaterText::automaticOff);
    // The Updater does not write this key itself.
    EXPECT_EQ(h.settings.boolValue(automaticallyUpdateKey), std::nullopt) << "the engine keeps that choice";

    // The status that names the choice follows it; other texts stay.
    updater->setAutomatic(true);
    // After start, a change of choice is passed on straight away, downloads last.
    EXPECT_EQ(h.controller->calls.back(), "downloads on");
    EXPECT_EQ(updater->status(), UpdaterText::automaticOn);
    updater->checkNow();
    updater->setAutomatic(false);
    // During a check, the checking text stays in place whatever the automatic choice.
    EXPECT_EQ(updater->status(), UpdaterText::checking);
}

TEST(Updater, EarlyUpdatesChooseTheBetaChannel) {
    Harness h;
    auto updater = h.make();
    EXPECT_EQ(updater->allowedChannels(), std::set<std::string>{});
    updater->setEarly(true);
    EXPECT_EQ(h.settings.boolValue(earlyUpdatesKey), true);
    EXPECT_EQ(updater->allowedChannels(), std::set<std::string>{"beta"});
    // Read from the settings at each cycle, not from the field.
    h.settings.setBool(earlyUpdatesKey, false);
    EXPECT_EQ(updater->allowedChannels(), std::set<std::string>{});
}

TEST(Updater, StatusFollowsTheCycle) {
    Harness h;
    auto updater = h.make();
    updater->start();
    std::vector<QString> shown;
    QObject::connect(updater.get(), &Updater::statusChanged, [&](const QString& status) { shown.push_back(status); });

    updater->checkNow();
    EXPECT_TRUE(updater->checking());
    EXPECT_EQ(h.controller->calls.back(), "check");
    // Three hours ago, so relativeTime gives "3 hours ago".
    h.controller->lastCheck = Clock::now() - std::chrono::hours(3);
    updater->didNotFindUpdate("newest");
    EXPECT_FALSE(updater->checking());
    EXPECT_EQ(updater->status(), "Up to date · checked 3 hours ago");

    // A failed check says so instead of keeping "Checking…".
    updater->checkNow();
    // The second field is false, so this is a failure and its text follows the "Couldn't update"
    // prefix.
    updater->didFinishUpdateCycle(true, UpdateError{"The update server cannot be reached.", false});
    EXPECT_FALSE(updater->checking());
    EXPECT_EQ(updater->status(), "Couldn't update · The update server cannot be reached.");

    // A cancel by the user is no failure.
    updater->checkNow();
    // A cancel by the user brings back the earlier up-to-date status with the same check time.
    updater->didFinishUpdateCycle(true, UpdateError{"The update was cancelled.", true});
    EXPECT_EQ(updater->status(), "Up to date · checked 3 hours ago");

    // Found: downloading; staged: ready, and it stays so at the cycle's end.
    updater->didFindValidUpdate(itemWithVersion("2.1"), SignatureStatus::valid);
    EXPECT_EQ(updater->status(), "Downloading version 2.1…");
    updater->willInstallUpdateOnQuit(itemWithVersion("2.1"));
    // A cycle that ends with no error keeps the staged-update status.
    updater->didFinishUpdateCycle(false, std::nullopt);
    EXPECT_EQ(updater->status(), "Version 2.1 is ready · installs when you quit");
    // The last signal carried the current status.
    EXPECT_EQ(shown.back(), updater->status());
}

TEST(Updater, RelativeTimeSpellsOutTheLargestWholeUnit) {
    const auto now = Clock::now();
    struct Case {
        std::chrono::seconds ago;
        const char* text;
    };
    using std::chrono::seconds;
    // Each case is the largest whole unit: 59 s and −30 s are "just now", 3 h 59 s is 3 hours, 15
    // days is 2 weeks, 65 days is 2 months and 400 days is 1 year.
    for (const Case& c : {Case{seconds(0), "just now"}, Case{seconds(59), "just now"}, Case{seconds(-30), "just now"},
                          Case{seconds(60), "1 minute ago"}, Case{seconds(3 * 3600 + 59), "3 hours ago"},
                          Case{seconds(86400), "1 day ago"}, Case{seconds(15 * 86400), "2 weeks ago"},
                          Case{seconds(65 * 86400), "2 months ago"}, Case{seconds(400 * 86400), "1 year ago"}}) {
        EXPECT_EQ(relativeTime(now - c.ago, now), c.text) << c.ago.count();
    }
}

} // namespace
} // namespace vi::app
