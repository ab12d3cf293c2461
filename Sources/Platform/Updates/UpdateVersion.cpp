/*
 * Parses dot-separated build numbers into digit-string parts and orders them. parts splits a
 * version and drops leading zeros, comparePart orders two such parts by length and then by their
 * digits, and compareVersions pads the shorter version with "0" parts so that trailing zeros do
 * not matter.
 */
#include "Platform/Updates/UpdateVersion.h"

#include <algorithm>
#include <vector>

namespace vi::platform::updates {

namespace {

// The parts with their leading zeros dropped, compared as digit strings so that no build number
// can overflow an integer; none when a part is empty or holds anything but digits.
std::optional<std::vector<std::string_view>> parts(std::string_view version) {
    std::vector<std::string_view> result;
    while (true) {
        const auto dot = version.find('.');
        std::string_view part = version.substr(0, dot);
        // An empty part fails, so "", "1.", ".1" and "1..2" are all invalid, as is any sign or
        // letter.
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        // "007" becomes "7", while "000" keeps one digit as "0", so a part is never left empty.
        while (part.size() > 1 && part.front() == '0') {
            part.remove_prefix(1);
        }
        result.push_back(part);
        if (dot == std::string_view::npos) {
            return result;
        }
        version.remove_prefix(dot + 1);
    }
}

int comparePart(std::string_view a, std::string_view b) {
    // Without leading zeros, a longer digit string is the larger number: "10" against "9" gives 1.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // At equal length, character order equals numeric order.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

bool isValidVersion(std::string_view version) { return parts(version).has_value(); }

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    const auto left = parts(a);
    const auto right = parts(b);
    if (!left || !right) {
        return std::nullopt;
    }
    const std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        // "1.0" against "1" compares the second part "0" with a padded "0", so the two are equal.
        const std::string_view x = i < left->size() ? (*left)[i] : std::string_view("0");
        const std::string_view y = i < right->size() ? (*right)[i] : std::string_view("0");
        if (const int order = comparePart(x, y); order != 0) {
            return order;
        }
    }
    return 0;
}

} // namespace vi::platform::updates
