// The settings panel with real clicks and keys (offscreen platform): the appearance pick, the
// updater's switches and a check against a loopback feed, Agent mode's polling, the version line.
#include "VavodIdiriz/Inspector/Panels/SettingsPanel.h"

#include "Platform/Desktop/AppInfo.h"
#include "Platform/Updates/StoredUpdateSettings.h"
#include "Platform/Updates/UpdateEngine.h"
#include "RecordCore/Session/KeysAccess.h"
#include "Support/GuiEvents.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestOutput.h"
#include "Support/Ui/SnapshotCases.h"
#include "Support/UpdateFixtures.h"
#include "Support/UpdateRecorder.h"
#include "VavodIdiriz/App/Shell.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/Switch.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/Inspector/Panels/ShortcutRow.h"
#include "VavodIdiriz/Inspector/Panels/UpdateStatusCard.h"
#include "VavodIdiriz/Theme/AppearanceSetting.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace platform::updates;
using test::LoopbackResponse;

// Only against a hang: a loopback check takes well under a second.
constexpr auto hangGuard = 60s;
// The polling counts readings, not time: a short tick lets sixty pass quickly.
constexpr std::chrono::milliseconds pollTick{2};
// The inspector's panel column.
constexpr QSize panelSize(318, 640);

void click(QWidget* widget, QPoint at = {}) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

void clickSegment(SegmentedControl* picker, int index) {
    click(picker, picker->segmentRect(index).center().toPoint());
}

// An installed 1.0 whose loopback feed offers nothing newer, so a check ends in "no update".
struct Feed {
    test::TempDir dir;
    InstallLayout layout{dir / "app"};
    test::LoopbackHttpServer server;
    KeyPair keys = makeKeyPair();
    test::Recorder driver;
    // Offers the version installed: nothing newer.
    const std::string noUpdate = test::feedJson({{"100", "1.0", "r/100.tar.zst", 10, 1 << 20, {}, {}}});

    // A stalled feed never answers: the check stays under way.
    explicit Feed(bool stall) {
        test::makeInstallTree(layout.root(), "100", "1.0");
        auto answer = LoopbackResponse::ok(noUpdate);
        answer.stall = stall;
        server.set("/feed.json", answer);
        server.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(noUpdate, keys.secretKey))));
    }

    app::Updater::EngineFactory factory() {
        return [this](UpdateDelegate& delegate) -> std::variant<std::unique_ptr<UpdateController>, std::string> {
            auto engine = std::make_unique<UpdateEngine>(
                test::loopbackEngineConfig(layout.root(), server.url("/feed.json"), keys.publicKey), *stored, &delegate,
                &driver);
            if (auto error = engine->start()) return *error;
            return engine;
        };
    }
    StoredUpdateSettings* stored = nullptr;
};

// The copy under test: whether it updates, and what its settings file holds.
struct Copy {
    bool feed = false;
    const char* appearance = nullptr; // stored
    bool stallFeed = false;
    // A feed is declared, but the engine refuses this copy with this text.
    std::optional<std::string> refusal = std::nullopt;
    // The stored update choices. Automatic is off by default so that neither hourly checks
    // nor downloads start by themselves during a test; a copy with a feed keeps it off.
    bool automatic = false;
    bool early = false;
};

struct Harness {
    test::TempDir dir;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};
    StoredUpdateSettings stored{settings};
    bool granted = false;
    int readings = 0;
    KeysAccess keys{[this] { ++readings; return granted; }, pollTick};
    AppearanceSetting appearance;
    std::unique_ptr<Feed> feed;
    std::unique_ptr<app::Updater> updater;
    std::unique_ptr<SettingsPanel> panel;

    explicit Harness(Copy copy = {}) {
        settings.setValue(automaticChecksKey, false);
        settings.setValue(automaticallyUpdateKey, copy.automatic);
        settings.setValue(app::earlyUpdatesKey, copy.early);
        if (copy.appearance != nullptr) settings.setValue(AppearanceSetting::settingsKey, copy.appearance);
        const bool withFeed = copy.feed;
        if (withFeed) {
            feed = std::make_unique<Feed>(copy.stallFeed);
            feed->stored = &stored;
        }
        updater = std::make_unique<app::Updater>(
            stored, [withFeed, refused = copy.refusal.has_value()] { return withFeed || refused; },
            withFeed ? feed->factory()
                     : app::Updater::EngineFactory(
                           [refusal = copy.refusal](
                               UpdateDelegate&) -> std::variant<std::unique_ptr<UpdateController>, std::string> {
                               return refusal.value_or("no feed");
                           }));
        updater->start();
        panel = std::make_unique<SettingsPanel>(keys, appearance, *updater, settings);
        panel->resize(panelSize);
        panel->show();
    }
};

TEST(SettingsPanel, APickChangesTheLookAtOnceAndIsStoredAndAnUnknownWordSelectsNothing) {
    Harness h({.appearance = "Purple"});
    EXPECT_FALSE(h.panel->appearancePicker()->showsIndicator());
    clickSegment(h.panel->appearancePicker(), 0);
    EXPECT_EQ(Theme::appearance(), Appearance::Light);
    EXPECT_EQ(h.settings.value("appearance").toString(), "Light");
    EXPECT_EQ(h.panel->appearancePicker()->selected().toString(), "Light");
    clickSegment(h.panel->appearancePicker(), 1);
    EXPECT_EQ(Theme::appearance(), Appearance::Dark);
    EXPECT_EQ(h.settings.value("appearance").toString(), "Dark");

    Harness fresh;
    EXPECT_EQ(fresh.panel->appearancePicker()->selected().toString(), "Dark") << "the default";
    EXPECT_TRUE(fresh.panel->appearancePicker()->showsIndicator());
}

// In a copy that updates, the switches show the stored choices and a click changes them.
TEST(SettingsPanel, TheUpdateSwitchesShowTheStoredChoicesAndAClickChangesThem) {
    Harness h({.feed = true, .early = true});
    ASSERT_NE(h.updater->controller(), nullptr);
    SwitchRow* automatic = h.panel->automaticRow();
    SwitchRow* early = h.panel->earlyRow();
    EXPECT_TRUE(automatic->isEnabled());
    EXPECT_TRUE(early->isEnabled());
    EXPECT_FALSE(automatic->isOn());
    EXPECT_TRUE(early->isOn());

    click(automatic);
    EXPECT_TRUE(h.updater->automatic());
    EXPECT_TRUE(automatic->isOn());
    EXPECT_EQ(h.settings.value(automaticallyUpdateKey).toString(), "true");
    click(automatic->toggle()); // the switch itself, as well as the row around it
    EXPECT_FALSE(automatic->isOn());
    EXPECT_EQ(h.settings.value(automaticallyUpdateKey).toString(), "false");

    click(early);
    EXPECT_FALSE(h.updater->early());
    EXPECT_FALSE(early->isOn());
    EXPECT_EQ(h.settings.value(app::earlyUpdatesKey).toString(), "false");
    click(early->toggle());
    EXPECT_TRUE(early->isOn());
    EXPECT_EQ(h.settings.value(app::earlyUpdatesKey).toString(), "true");
}

// A copy that does not update shows both choices off and disabled whatever is stored, and a click
// on them changes nothing: the stored choices stay as they were for a copy that can update.
TEST(SettingsPanel, ACopyThatCannotUpdateShowsItsSwitchesOffAndKeepsTheStoredChoices) {
    const std::pair<const char*, std::optional<std::string>> copies[] = {
        {"no update feed", std::nullopt},
        {"runs from where updates cannot replace it", "This copy runs from /opt/vi, which updates cannot replace."},
    };
    for (const auto& [name, refusal] : copies) {
        SCOPED_TRACE(name);
        Harness h({.refusal = refusal, .automatic = true, .early = true});
        ASSERT_TRUE(h.updater->doesNotUpdate());
        for (SwitchRow* row : {h.panel->automaticRow(), h.panel->earlyRow()}) {
            EXPECT_FALSE(row->isOn());
            EXPECT_FALSE(row->isEnabled());
        }
        // Each click checked on its own: a second one would undo what a first one changed.
        SwitchRow* automatic = h.panel->automaticRow();
        SwitchRow* early = h.panel->earlyRow();
        for (QWidget* target : std::initializer_list<QWidget*>{automatic, automatic->toggle(), early, early->toggle()}) {
            SCOPED_TRACE(target->metaObject()->className() + (" " + target->accessibleName().toStdString()));
            click(target);
            EXPECT_FALSE(automatic->isOn());
            EXPECT_FALSE(early->isOn());
            EXPECT_TRUE(h.updater->automatic());
            EXPECT_TRUE(h.updater->early());
            EXPECT_EQ(h.settings.value(automaticallyUpdateKey).toString(), "true");
            EXPECT_EQ(h.settings.value(app::earlyUpdatesKey).toString(), "true");
        }
    }
}

// A copy that does not update itself has its check disabled, and its card says why (all of it,
// a long path included) beside a grey dash, not a green tick; one that updates has the tick.
TEST(SettingsPanel, ACopyThatCannotUpdateSaysWhyOnTheCardAndCannotCheck) {
    const std::string runsFrom =
        "This copy of Vavod Idiriz runs from /home/ada/src/vavod-idiriz/build/release-with-a-long-name, which updates "
        "cannot replace.";
    struct Case {
        const char* name;
        std::optional<std::string> refusal = std::nullopt; // none: no feed
        QString status;
    };
    const Case cases[] = {
        {"no update feed", std::nullopt, app::UpdaterText::noFeed},
        {"runs from where updates cannot replace it", runsFrom, QString::fromStdString(runsFrom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({.refusal = c.refusal});
        ASSERT_EQ(h.updater->controller(), nullptr);
        EXPECT_FALSE(h.panel->checkButton()->isEnabled());
        click(h.panel->checkButton());
        EXPECT_FALSE(h.updater->checking());
        UpdateStatusCard* card = h.panel->statusCard();
        EXPECT_EQ(card->statusLine().toStdString(), c.status.toStdString());
        EXPECT_EQ(card->badgeSymbol().toStdString(), "minus");
        EXPECT_FALSE(card->showsSpinner());
        // The card holds every line of the status, however many it takes at its width.
        QApplication::processEvents();
        EXPECT_GE(card->height(), card->heightForWidth(card->width()));
        EXPECT_GT(card->heightForWidth(card->width()), card->heightForWidth(4000)) << "the status wraps";
    }
    Harness updating({.feed = true});
    EXPECT_EQ(updating.panel->statusCard()->badgeSymbol().toStdString(), "checkmark");
}

TEST(SettingsPanel, ACheckShowsCheckingAtOnceThenTheFeedsAnswer) {
    Harness h({.feed = true});
    ASSERT_NE(h.updater->controller(), nullptr);
    ASSERT_TRUE(h.panel->checkButton()->isEnabled());
    click(h.panel->checkButton());
    // Before any event is handled: the engine answers from its own thread, through the loop.
    EXPECT_EQ(h.panel->statusCard()->statusLine(), app::UpdaterText::checking);
    EXPECT_TRUE(h.panel->statusCard()->showsSpinner());
    EXPECT_FALSE(h.panel->checkButton()->isEnabled()) << "a check under way is not started twice";
    ASSERT_TRUE(test::spinUntil([&] { return !h.updater->checking(); }, hangGuard));
    EXPECT_NE(h.panel->statusCard()->statusLine(), app::UpdaterText::checking);
    EXPECT_FALSE(h.panel->statusCard()->statusLine().startsWith(QStringLiteral("Couldn't")))
        << h.panel->statusCard()->statusLine().toStdString();
    EXPECT_FALSE(h.panel->statusCard()->showsSpinner());
    EXPECT_TRUE(h.panel->checkButton()->isEnabled());
    EXPECT_EQ(h.feed->server.requestsFor("/feed.json"), 1u);
}

void checkAnswered(Harness& h, LoopbackResponse answer) {
    h.feed->server.set("/feed.json", std::move(answer));
    click(h.panel->checkButton());
    EXPECT_TRUE(test::spinUntil([&] { return !h.updater->checking(); }, hangGuard)) << h.updater->status().toStdString();
}

// A check whose feed fails says so in words and in its badge; the next check that succeeds
// brings the check mark back.
TEST(SettingsPanel, AFailedCheckIsNotMarkedAsASuccess) {
    Harness h({.feed = true});
    UpdateStatusCard* card = h.panel->statusCard();
    checkAnswered(h, LoopbackResponse::withStatus(503));
    EXPECT_TRUE(card->statusLine().startsWith(QStringLiteral("Couldn't update"))) << card->statusLine().toStdString();
    EXPECT_EQ(card->badgeSymbol().toStdString(), "xmark");
    checkAnswered(h, LoopbackResponse::ok(h.feed->noUpdate));
    EXPECT_FALSE(card->statusLine().startsWith(QStringLiteral("Couldn't"))) << card->statusLine().toStdString();
    EXPECT_EQ(card->badgeSymbol().toStdString(), "checkmark");
}

TEST(SettingsPanel, AgentModeTurnsOnWhenKeysAreSeenAndStaysOffAfterSixtyReadings) {
    Harness h;
    SwitchRow* agent = h.panel->agentRow();
    EXPECT_FALSE(agent->isOn());
    EXPECT_EQ(agent->detail(), SettingsPanel::agentDetail(false));
    EXPECT_EQ(agent->detail(), "Needs key events from the X server (XInput 2), so waits can be told from typing");

    h.readings = 0;
    click(agent);
    EXPECT_FALSE(agent->isOn()) << "on only once the polling finds keys";
    ASSERT_TRUE(test::spinUntil([&] { return h.keys.pollings() == 0; }, hangGuard));
    EXPECT_EQ(h.readings, KeysAccess::readingsPerRequest);
    EXPECT_FALSE(agent->isOn());

    click(agent);
    ASSERT_TRUE(test::spinUntil([&] { return h.readings >= KeysAccess::readingsPerRequest + 5; }, hangGuard));
    h.granted = true;
    ASSERT_TRUE(test::spinUntil([&] { return agent->isOn(); }, hangGuard));
    EXPECT_EQ(agent->detail(), "On: notices when you type, never what you type");
    // Turning it off while keys are seen springs back.
    click(agent);
    EXPECT_TRUE(agent->isOn());
}

TEST(SettingsPanel, TheVersionLineIsTheBuildsAndTheShortcutTheHotKeys) {
    app::adoptBundleVersion();
    Harness h;
    EXPECT_EQ(h.panel->statusCard()->versionLine(),
              QStringLiteral("Vavod Idiriz ") + QString::fromStdString(platform::shortVersion(platform::infoFile())));
    EXPECT_EQ(ShortcutRow::keys(), "Ctrl+Alt+R");
}

// Down the panel as it reads; the update controls a copy without a feed cannot use take no focus.
TEST(SettingsPanel, TabGoesThroughTheControlsInVisualOrder) {
    for (const bool withFeed : {true, false}) {
        SCOPED_TRACE(withFeed ? "with a feed" : "without a feed");
        Harness h({.feed = withFeed});
        SettingsPanel& p = *h.panel;
        QApplication::setActiveWindow(&p);
        p.appearancePicker()->setFocus(Qt::TabFocusReason);
        const std::vector<QWidget*> order =
            withFeed ? std::vector<QWidget*>{p.automaticRow(), p.earlyRow(), p.checkButton(), p.agentRow()}
                     : std::vector<QWidget*>{p.agentRow()};
        for (QWidget* expected : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected) << expected->accessibleName().toStdString();
        }
    }
    // Space on a focused row works as a click.
    Harness h({.feed = true});
    QApplication::setActiveWindow(h.panel.get());
    h.panel->earlyRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(h.panel->earlyRow(), Qt::Key_Space);
    EXPECT_TRUE(h.updater->early());
}

// "Check for updates now" against a feed that now gives `answer`, until the check has ended.

TEST(SettingsPanel, Snapshots) {
    std::vector<std::unique_ptr<Harness>> kept; // the panels' models outlive the pictures
    // A copy with a feed stalls it, so a check stays under way for its picture.
    const Copy updating{.feed = true, .stallFeed = true};
    // Choices stored on: a copy that does not update still shows them off.
    const Copy notUpdating{.automatic = true, .early = true};
    auto make = [&kept](std::function<void(Harness&)> state, Copy copy) {
        return [&kept, state, copy]() -> std::unique_ptr<QWidget> {
            auto h = std::make_unique<Harness>(copy);
            if (state) state(*h);
            auto* panel = h->panel.release();
            panel->hide();
            kept.push_back(std::move(h));
            return std::unique_ptr<QWidget>(panel);
        };
    };
    // Each as the panel opens in its column: as wide as the column, and as tall as its rows need
    // once the status card's lines are wrapped (the inspector scrolls it).
    test::renderSnapshotCases(QStringLiteral("settings-panel"),
                              {{QStringLiteral("settings"), QSize(), make({}, notUpdating)},
                               {QStringLiteral("settings-keys-seen"), QSize(), make([](Harness& h) {
                                    h.granted = true;
                                    h.keys.request();
                                    test::spinUntil([&] { return h.keys.seesKeys(); }, hangGuard);
                                }, notUpdating)},
                               {QStringLiteral("settings-checking"), QSize(),
                                make([](Harness& h) { h.updater->checkNow(); }, updating)},
                               {QStringLiteral("settings-updating"), QSize(), make({}, updating)},
                               {QStringLiteral("settings-up-to-date"), QSize(),
                                make([](Harness& h) { checkAnswered(h, LoopbackResponse::ok(h.feed->noUpdate)); },
                                     updating)},
                               {QStringLiteral("settings-check-failed"), QSize(),
                                make([](Harness& h) { checkAnswered(h, LoopbackResponse::withStatus(503)); }, updating)},
                               {QStringLiteral("settings-update-ready"), QSize(), make([](Harness& h) {
                                    // As the engine reports a newer version it has downloaded and staged.
                                    UpdateItem item;
                                    item.version = "110";
                                    item.displayVersion = "1.1";
                                    h.updater->didFindValidUpdate(item, SignatureStatus::valid);
                                    h.updater->willInstallUpdateOnQuit(item);
                                    h.updater->didFinishUpdateCycle(false, std::nullopt);
                                }, updating)},
                               {QStringLiteral("settings-runs-from"), QSize(),
                                make({}, {.refusal = "This copy of Vavod Idiriz runs from "
                                                     "/home/ada/src/vavod-idiriz/build/release, which updates cannot "
                                                     "replace.",
                                          .automatic = true,
                                          .early = true})}});
}

} // namespace
} // namespace vi::ui
