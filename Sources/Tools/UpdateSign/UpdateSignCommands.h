#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vi::tools {

// Runs one command of vi-update-sign with its words (the command first); what it makes for
// people goes to `out`, faults to `err`. Returns the exit status.
int runUpdateSign(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

} // namespace vi::tools
