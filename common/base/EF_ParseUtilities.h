// Text and date utilities shared by every reader: word splitting and counting, tab and
// separator replacement, lower-casing, the number test and Julian day conversions.
//
// Text fields are fixed-length and blank-padded; trailing blanks never count. An output
// field is a std::span<char> of the caller's field (a std::string sized to the field, or a
// FixedText): results are cut to its length or padded with blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mola {

// Length of the text without its trailing blanks (only code 32 is trimmed).
std::string_view TrimRight(std::string_view text);
// Stores `value` into `field`: cut to the field's length, or padded with blanks.
void StoreField(std::span<char> field, std::string_view value);

// First word and rest of a keyword line. Returns 0, 1 or 2, the number of parts found;
// on 0 both fields are left unchanged.
int32_t SplitLine(std::string_view line, std::span<char> keyword, std::span<char> value);
// SplitLine over the whole line, however long: `keyword` is stored as SplitLine stores it and
// `rest` views the rest of the line with its leading and trailing blanks and tabs removed
// (inner tabs are left as they are). For programs that read lines of any length.
int32_t SplitWholeLine(std::string_view line, std::span<char> keyword, std::string_view& rest);
// Number of runs of non-blank characters separated by blanks or tabs, in the first 98304
// characters of the line (the length of the working line).
int32_t CountWords(std::string_view line);
// The same count over the whole line, however long: for programs that read lines of any
// length (a table header of 100,000 column names).
int32_t CountWordsOfWholeLine(std::string_view line);
// Tabs to blanks within the trimmed length; true if any was replaced.
bool Detab(std::span<char> line);
// "/" and the code-28 character to blanks; true only if a "/" was replaced.
bool Deslash(std::span<char> line);
// Last blank-separated word of a path after Deslash; 1 if stored, 0 for a blank path.
int32_t ExtractFileNameRoot(std::string_view path, std::span<char> name);
// A to Z to a to z within the trimmed length; true if any letter changed.
bool ToLowerCase(std::span<char> line);
// True unless the trimmed text holds a character other than digits, ".", "-" and "+".
bool IsNumber(std::string_view text);

// Julian Day Number of a Gregorian date (Fliegel and Van Flandern), and back.
int32_t JDate(int32_t year, int32_t month, int32_t day);
void GDate(int32_t jd, int32_t& year, int32_t& month, int32_t& day);

// A fixed-length, blank-padded text field of N characters. A longer value is cut to N;
// comparison with a string ignores trailing blanks on both sides.
template <std::size_t N>
struct FixedText {
  std::array<char, N> c;

  FixedText() { c.fill(' '); }
  FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) { StoreField(std::span<char>(c), s); }
  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return std::string_view(c.data(), N); }
  std::string_view trimmed() const { return TrimRight(view()); }
  std::string str() const { return std::string(trimmed()); }
  std::span<char> span() { return std::span<char>(c); }
  operator std::span<char>() { return span(); }
  operator std::string_view() const { return view(); }

  friend bool operator==(const FixedText& a, std::string_view b) { return a.trimmed() == TrimRight(b); }
  template <std::size_t M>
  friend bool operator==(const FixedText& a, const FixedText<M>& b) {
    return a.trimmed() == b.trimmed();
  }
};

}  // namespace mola
