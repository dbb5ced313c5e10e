// Number conversion by the free-form reader's rules: integers are an optional sign and
// digits; reals also take a decimal point, an exponent (E or D) and Inf/NaN. The whole text
// must be the number.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

// Relative to this folder: installed, the headers lie in include/mola/ and a host's include
// path holds include/ only.
#include "../base/EF_ParseUtilities.h"

namespace mola {

bool ParseInt32(std::string_view text, int32_t& value);
bool ParseFloat(std::string_view text, float& value);
bool ParseFloat64(std::string_view text, double& value);

// A field that one free-form value is read into: an integer, a real, a 64-bit real or a
// fixed-length text. The tables of keywords and columns hold these.
using FieldRef = std::variant<int32_t*, float*, double*, std::span<char>>;
inline FieldRef Ref(int32_t& v) { return &v; }
inline FieldRef Ref(float& v) { return &v; }
inline FieldRef Ref(double& v) { return &v; }
template <std::size_t N>
FieldRef Ref(FixedText<N>& v) {
  return v.span();
}
// Converts a whole text (a field cut from a fixed-column line) into the field by the rules
// above: nullptr when it converts, otherwise what is wrong with it ("is not an integer",
// "is not a number"), the words a read error uses.
const char* ParseField(std::string_view text, FieldRef field);

}  // namespace mola
