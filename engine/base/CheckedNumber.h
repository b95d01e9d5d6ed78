// Numbers read from files (levels, layouts, settings), kept within the range
// the reader can use. A value outside its range, or text that is not a number,
// gives one error line naming the file and the property, and a sane value:
// the nearest bound, or the fallback for text that is no number at all.
#pragma once

#include <string>

namespace tp {

// Why `text` is no integer in [min, max], or "" when it is one. Leading blanks
// and a sign, then digits; what follows the digits is ignored, as the usual
// string-to-int rule does. `value` gets the number, or the nearest bound when
// the number lies outside; text with no number leaves it as it was.
std::string intProblem(const std::string& text, long min, long max, long& value);

// `text` as an integer in [min, max], logging "<file>: <property> ...; using N" when it is not.
long checkedInt(const std::string& file, const std::string& property, const std::string& text, long min, long max,
                long fallback);

// `value` kept in [min, max]; NaN and infinities give `fallback`.
double checkedNumber(const std::string& file, const std::string& property, double value, double min, double max,
                     double fallback);

}  // namespace tp
