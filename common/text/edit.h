// Fixed-column edit descriptors: each appends one field to a line buffer.
// A value that does not fit its field fills it with asterisks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mola {

// Iw: integer right-aligned in w characters.
void EditI(std::string& out, int32_t value, int w);
// Iw.m: as Iw with at least m digits (leading zeros).
void EditI(std::string& out, int32_t value, int w, int m);
// Fw.d: the float rounded to d decimals (exact ties to even), right-aligned in w characters,
// the point always written, "0." only where the width allows, "-0.000" for a negative value
// that rounds to zero; NaN as "NaN", infinities as "Infinity"/"Inf" by width.
void EditF(std::string& out, float value, int w, int d);
// Aw: a text of length len in w characters: w - len blanks then the text, or its first w.
void EditA(std::string& out, std::string_view text, int w);
// For a fixed-length text field pass the whole field (FixedText::view()), trailing blanks
// included: Aw applies to the field's full length.

}  // namespace mola
