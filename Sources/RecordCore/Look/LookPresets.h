#pragma once

#include "RecordCore/Look/LookPreset.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// The looks the editor offers (five built in, the rest the user's own), their JSON form and the
// rule by which a look is saved.
namespace vi::lookPresets {

// "Orbit", "Big stage", "Sunset waves", "Clean light" and "Edge to edge", in that order.
const std::vector<LookPreset>& builtIn();

// A JSON array of look objects. The three optional texts are written only when they hold a
// value. Throws DocumentError for a number that is not finite.
std::string encode(const std::vector<LookPreset>& looks);
// Reads a JSON array of look objects: "name", "backdrop" and the five numbers are required, the
// optional texts may be missing or null, other keys are ignored. Throws DocumentError on
// anything else (not UTF-8, not an array, a missing member, a wrong type, too deep).
std::vector<LookPreset> decode(std::string_view bytes);

// The name a typed text saves under: without the spaces (every kind) and tabs at either end;
// line breaks stay. Empty when nothing else is left, and then nothing is saved.
QString savedName(const QString& typed);
// `looks` with `look` saved: every look of exactly the same name goes, and `look` comes last.
std::vector<LookPreset> withSaved(std::vector<LookPreset> looks, LookPreset look);

} // namespace vi::lookPresets
