#pragma once

#include "VavodIdiriz/Tools/ToolRequest.h"

#include <optional>
#include <string>

namespace vi::app::UpdateTest {

// "--update-test <file>": one real update cycle without a window, its events written to the
// file line by line; a staged update installs before the process ends. The exit status tells
// the outcome: 0 nothing newer, or an update staged and installed; 1 any failure (the cycle's,
// the install's, or writing the file), also an interrupted wait; 2 the wait ran out.
int run(const ToolRequest& request);

// How many 250 ms polls to wait, from UPDATE_TEST_SECONDS (whole text a decimal number; absent
// or unreadable: 1,200). A value no count fits (negative, not finite, too large) also gives
// 1,200, with `warning` set to say so.
int pollCount(const char* seconds, std::string* warning = nullptr);

} // namespace vi::app::UpdateTest
