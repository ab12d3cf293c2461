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

    enum class Outcome {
        saved,
        refused,    // the look cannot be stored (a number that is not finite)
        unwritable, // the settings file could not be written
    };
    // Saves `look` under its name (an older look of exactly that name goes; the new one comes
    // last) and writes the settings file at once. When it is not saved, the settings hold what
    // they held before. Each save is judged by its own write, whatever failed before it.
    Outcome save(const LookPreset& look);

private:
    bool written() const;

    QSettings& settings_;
    Diagnostics diagnostics_;
};

} // namespace vi
