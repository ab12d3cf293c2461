#pragma once

#include "RecordCore/Session/SessionWindows.h"

#include <chrono>
#include <string>
#include <vector>

namespace vi::test {

// The interface side of a session under test: notes what the session asked for and when, and
// answers the discard and leave questions as the test says.
class SessionTestWindows final : public SessionWindows {
public:
    struct Call {
        std::string what;
        std::chrono::steady_clock::time_point at;
    };

    void hideMainWindows() override { note("hide"); }
    Shown showMainWindows() override {
        note("show");
        return {1, 1};
    }
    void showCountdown(const std::optional<capture::PixelRect>&) override { note("countdown"); }
    void closeCountdown() override { note("countdown closed"); }
    void showRecordingPanel(const std::optional<capture::PixelRect>&) override { note("panel"); }
    void closeRecordingPanel() override { note("panel closed"); }
    bool confirmDiscard(double) override {
        note("discard?");
        return discardAnswer;
    }
    bool confirmLeavingEditor(const std::string& problem) override {
        note("leave?");
        leaveProblems.push_back(problem);
        return leaveAnswer;
    }

    int count(const std::string& what) const {
        int n = 0;
        for (const auto& call : calls) n += call.what == what;
        return n;
    }

    bool discardAnswer = false;
    bool leaveAnswer = false;
    std::vector<std::string> leaveProblems; // what each leave question said
    std::vector<Call> calls;

private:
    void note(std::string what) { calls.push_back({std::move(what), std::chrono::steady_clock::now()}); }
};

} // namespace vi::test
