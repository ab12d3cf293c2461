#pragma once

#include "Support/FakeInput.h"

#include <cstdint>

namespace vi::test {

inline constexpr std::uint32_t controlKeysym = 0xffe3; // Control_L
inline constexpr std::uint32_t altKeysym = 0xffe9;     // Alt_L
inline constexpr std::uint32_t rKeysym = 0x72;         // r

// Ctrl+Alt+R typed on the test X server, wherever the focus is: the application's global key.
inline void pressRecordKey(FakeInput& input) {
    input.press(input.keycodeOf(controlKeysym));
    input.press(input.keycodeOf(altKeysym));
    input.key(input.keycodeOf(rKeysym));
    input.release(input.keycodeOf(altKeysym));
    input.release(input.keycodeOf(controlKeysym));
}

} // namespace vi::test
