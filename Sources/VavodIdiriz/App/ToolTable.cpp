#include "VavodIdiriz/App/ToolTable.h"

#include "VavodIdiriz/SelfTest/SelfTest.h"
#include "VavodIdiriz/Tools/Snapshot.h"
#include "VavodIdiriz/UpdateTest/UpdateTest.h"

#include <cstdio>

namespace vi::app {

namespace {

// A tool that is not part of this build yet says so, and the status tells a script it did not run.
constexpr int notBuiltStatus = 2;

int notBuiltYet(const ToolRequest& request) {
    std::fprintf(stderr, "vavod-idiriz: %s is not built yet\n", request.flag.c_str());
    return notBuiltStatus;
}

} // namespace

ToolBody toolBody(Tool tool) {
    switch (tool) {
    case Tool::SelfTest: return SelfTest::run;
    case Tool::Snapshot: return Snapshot::run;
    case Tool::UpdateTest: return UpdateTest::run;
    case Tool::Film: return notBuiltYet;
    }
    return notBuiltYet;
}

} // namespace vi::app
