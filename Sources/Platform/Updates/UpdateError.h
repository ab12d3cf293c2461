#pragma once

#include <string>

namespace vi::platform::updates {

// Why an update cycle ended early. A cancel by the user is told apart, since it is not a fault.
struct UpdateError {
    std::string text;
    bool cancelled = false;
};

} // namespace vi::platform::updates
