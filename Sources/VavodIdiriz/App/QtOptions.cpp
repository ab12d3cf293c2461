#include "VavodIdiriz/App/QtOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vi::app {

namespace {

// Options read before the platform is chosen: they take the next word, or end the command line
// alone when there is none.
constexpr std::array<std::string_view, 10> alwaysTakeAValue{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-geometry", "-qwindowtitle",       "-title",         "-qwindowicon", "-icon",
};

// Options that take the next word only when there is one; alone at the end they are not Qt's.
constexpr std::array<std::string_view, 7> takeAValueWhenThereIsOne{
    "-session", "-style", "-stylesheet", "-display", "-name", "-visual", "-qmljsdebugger",
};

// Options that stand alone.
constexpr std::array<std::string_view, 7> standAlone{
    "-reverse", "-widgetcount", "-testability", "-qdevel", "-qdebug", "-nograb", "-dograb",
};

// Options whose value is joined to them by "=".
constexpr std::array<std::string_view, 3> joinedValue{"-style=", "-stylesheet=", "-qmljsdebugger="};

template <std::size_t count>
bool isAmong(const std::array<std::string_view, count>& options, std::string_view word) {
    return std::find(options.begin(), options.end(), word) != options.end();
}

} // namespace

std::size_t qtOptionWords(const std::vector<std::string>& words, std::size_t index) {
    if (index >= words.size()) return 0;
    std::string_view word = words[index];
    if (word.size() < 2 || word.front() != '-') return 0;
    // Qt reads a double dash as a single one.
    if (word[1] == '-') word.remove_prefix(1);
    const bool hasNext = index + 1 < words.size();
    if (isAmong(alwaysTakeAValue, word)) return hasNext ? 2 : 1;
    if (isAmong(takeAValueWhenThereIsOne, word)) return hasNext ? 2 : 0;
    if (isAmong(standAlone, word)) return 1;
    const bool joined = std::any_of(joinedValue.begin(), joinedValue.end(),
                                    [word](std::string_view prefix) { return word.starts_with(prefix); });
    return joined ? 1 : 0;
}

} // namespace vi::app
