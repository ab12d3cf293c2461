#pragma once

#include "RecordCore/Look/LookPreset.h"

#include <functional>
#include <string>
#include <vector>

class QSettings;

namespace vi {

// The user's saved looks in the settings: under "lookPresets", the UTF-8 bytes of a JSON array,
// in the order they were saved. Every read goes to the settings and every save rewrites the
// whole value; there is no copy in memory.
//
// A value that cannot be read is kept, not wiped: it reads as damaged (no looks, one diagnostic
// line), and before the next save its bytes are copied to "lookPresets.damaged" so the user's
// looks can still be recovered by hand.
class LookPresetStore {
public:
    static constexpr const char* key = "lookPresets";
    static constexpr const char* damagedKey = "lookPresets.damaged";

    using Diagnostics = std::function<void(const std::string& line)>;

    explicit LookPresetStore(QSettings& settings, Diagnostics diagnostics = {});

    struct Saved {
        std::vector<LookPreset> looks;
        bool damaged = false; // a value is stored but could not be read
    };
    Saved read() const;
    // Saves `look` under its name (an older look of exactly that name goes; the new one comes
    // last) and writes the settings file at once. Returns false when it could not be written;
    // the settings then hold what they held before.
    bool save(const LookPreset& look);

private:
    QSettings& settings_;
    Diagnostics diagnostics_;
};

} // namespace vi
