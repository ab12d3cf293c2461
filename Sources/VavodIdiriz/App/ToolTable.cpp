#include "VavodIdiriz/App/ToolTable.h"

#include "VavodIdiriz/Film/Film.h"
#include "VavodIdiriz/SelfTest/SelfTest.h"
#include "VavodIdiriz/Tools/Snapshot.h"
#include "VavodIdiriz/UpdateTest/UpdateTest.h"

#include <cstdio>

namespace vi::app {

namespace {

// A tool value no case names (a damaged request) says so, and the status tells a script it did
// not run.
constexpr int unknownToolStatus = 2;

int unknownTool(const ToolRequest& request) {
    std::fprintf(stderr, "vavod-idiriz: %s is not a tool of this build\n", request.flag.c_str());
    return unknownToolStatus;
}

} // namespace

ToolBody toolBody(Tool tool) {
    switch (tool) {
    case Tool::SelfTest: return SelfTest::run;
    case Tool::Snapshot: return Snapshot::run;
    case Tool::UpdateTest: return UpdateTest::run;
    case Tool::Film: return Film::run;
    }
    return unknownTool;
}

} // namespace vi::app
