#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vi::app {

// How many words, from `index` on, Qt's application object takes from this command line on X11:
// 0 when the word there is none of its options, else the option and its value. Read as Qt reads
// them: "--name" is "-name", "-style=fusion" is one word, and an option whose value is missing
// either takes only itself or is left alone, option by option as Qt does. A session manager
// restarts the application with "-session ID", so these must never be taken for unknown options.
std::size_t qtOptionWords(const std::vector<std::string>& words, std::size_t index);

} // namespace vi::app
