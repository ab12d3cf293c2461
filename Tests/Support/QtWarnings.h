#pragma once

namespace vi::test {

// From now on a warning (or critical message) that Qt prints fails the test that was running when
// it came, from whichever thread, so a warning of the views cannot creep back unnoticed; the
// message is still printed. A few warnings of the test platforms themselves are let through,
// each for its reason (QtWarnings.cpp). Call before the application object is made.
void failOnQtWarnings();

// The test program's exit status: `testsResult`, or a failure when such warnings came while no
// test was running (as the application started), which no test could be failed for.
int withQtWarningsOutsideTests(int testsResult);

} // namespace vi::test
