/*
 * Turns looks to and from a JSON array, supplies the five built-in looks, and holds the rules for
 * a typed name and for where a saved look lands. encode maps each look through lookToJson and
 * dumps the array. decode parses the bytes, requires an array and maps each element back through
 * lookFromJson. An element that fails a coding check throws out of decode, so no partial list is
 * ever returned.
 */
#include "RecordCore/Look/LookPresets.h"

#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vi::lookPresets {

namespace {

using nlohmann::json;

// The pointer is drawn larger than the system's in every built-in look, so clicks read on video.
constexpr double builtInCursor = 1.6;

LookPreset lookFromJson(const json& j) {
    coding::object(j, "a look");
    // The braces fill LookPreset by position, so this order must follow the struct's members:
    // name, the three optional texts, backdrop, then the five numbers.
    return {coding::text(j, "name"),         coding::optionalText(j, "wallpaperPreset"),
            coding::optionalText(j, "wallpaper"), coding::optionalText(j, "solidColor"),
            coding::text(j, "backdrop"),     coding::number(j, "backgroundBlur"),
            coding::number(j, "padding"),    coding::number(j, "radius"),
            coding::number(j, "shadow"),     coding::number(j, "cursorSize")};
}

// Absent optional texts are left out rather than written as null. A non-finite number throws at
// coding::finite, so encode yields nothing for the whole list.
json lookToJson(const LookPreset& look) {
    json j = json::object();
    j["name"] = look.name;
    if (look.wallpaperPreset) j["wallpaperPreset"] = *look.wallpaperPreset;
    if (look.wallpaper) j["wallpaper"] = *look.wallpaper;
    if (look.solidColor) j["solidColor"] = *look.solidColor;
    j["backdrop"] = look.backdrop;
    j["backgroundBlur"] = coding::finite(look.backgroundBlur, "backgroundBlur");
    j["padding"] = coding::finite(look.padding, "padding");
    j["radius"] = coding::finite(look.radius, "radius");
    j["shadow"] = coding::finite(look.shadow, "shadow");
    j["cursorSize"] = coding::finite(look.cursorSize, "cursorSize");
    return j;
}

// Only tabs and Unicode space separators count; a line break is neither, so breaks at either end
// survive the trim.
bool trimmable(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

} // namespace

// A function-local static, built on the first call and shared, so the returned reference stays
// valid for the rest of the run.
const std::vector<LookPreset>& builtIn() {
    static const std::vector<LookPreset> looks{
        {"Orbit", "orbit", std::nullopt, std::nullopt, "night", 0, 0.08, 0.011, 0.62, builtInCursor},
        {"Big stage", "peaks-dusk", std::nullopt, std::nullopt, "night", 0, 0.16, 0.014, 0.8, builtInCursor},
        {"Sunset waves", "wave-sonora", std::nullopt, std::nullopt, "night", 0, 0.1, 0.012, 0.55, builtInCursor},
        {"Clean light", std::nullopt, std::nullopt, std::nullopt, "snow", 0, 0.07, 0.01, 0.35, builtInCursor},
        {"Edge to edge", std::nullopt, std::nullopt, "#0B0D18", "night", 0, 0, 0, 0, builtInCursor},
    };
    return looks;
}

std::string encode(const std::vector<LookPreset>& looks) {
    json array = json::array();
    for (const LookPreset& look : looks) array.push_back(lookToJson(look));
    return array.dump();
}

std::vector<LookPreset> decode(std::string_view bytes) {
    const json document = coding::parse(bytes);
    if (!document.is_array()) throw DocumentError("the saved looks are not a JSON array");
    std::vector<LookPreset> looks;
    looks.reserve(document.size());
    for (const json& element : document) looks.push_back(lookFromJson(element));
    return looks;
}

// Two indices walk inward from the ends. For "\t My look  " (11 characters), first stops at 2 and
// last at 9, giving "My look". For all-blank input, first meets last and the result is empty.
QString savedName(const QString& typed) {
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && trimmable(typed[first])) ++first;
    while (last > first && trimmable(typed[last - 1])) --last;
    return typed.mid(first, last - first);
}

// erase_if removes every exact, case-sensitive match before the append. Saving A over [A, B, A]
// gives [B, A].
std::vector<LookPreset> withSaved(std::vector<LookPreset> looks, LookPreset look) {
    std::erase_if(looks, [&](const LookPreset& kept) { return kept.name == look.name; });
    looks.push_back(std::move(look));
    return looks;
}

} // namespace vi::lookPresets
