#pragma once

#include <optional>
#include <string_view>

namespace vi::platform::updates {

// Build numbers ("CFBundleVersion") are dot-separated non-negative integers of any length:
// "110", "1.2.10". Missing trailing parts count as zero, so "1.0" equals "1".
bool isValidVersion(std::string_view version);

// Negative, zero or positive as `a` is older than, equal to or newer than `b`; none when either
// is not a valid version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

} // namespace vi::platform::updates
