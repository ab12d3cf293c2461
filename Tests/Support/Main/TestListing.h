#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vi::test {

// CTest asks every test program for its list of tests as a run begins, one program after the
// other. A listing needs no application object, fonts or style, and a process that ran nothing
// needs no leak check at its end: under the sanitizers those are most of a listing's second.
// When asked only for the list, this prints it and ends the process; otherwise it returns.
inline void listTestsAndEndIfAsked(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::string_view(argv[i]) == "--gtest_list_tests";
    if (!listing) return;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::_Exit(result);
}

} // namespace vi::test
