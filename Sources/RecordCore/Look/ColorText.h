#pragma once

#include <string>

namespace vi {

// The text a solid colour is stored as: "#" and six upper-case hexadecimal digits, the form
// Look::rgb reads back. Whole channels are held to 0…255.
std::string colorText(int red, int green, int blue);

// The same from continuous channels: each is scaled by 255 and cut toward zero, never rounded
// (0.5 gives 7F, 0.999 gives FE); values outside 0…1 and NaN are held to the ends before any
// integer conversion.
std::string colorText(double red, double green, double blue);

} // namespace vi
