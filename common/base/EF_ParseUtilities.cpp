// Text and date utilities. The routines work on views of the caller's text rather than on
// shared work buffers, so they are re-entrant; the length limits of the working lines
// (98304 characters for line splitting and counting, 4096 for file names) still apply.
#include "base/EF_ParseUtilities.h"

#include <algorithm>

namespace mola {

namespace {

constexpr std::size_t kWorkLineLength = 98304;
constexpr std::size_t kWorkValueLength = 4096;

constexpr char kTab = '\t';
constexpr char kFileSeparator = '\x1c';

// A blank of a line whose tabs have been turned into blanks.
inline bool IsBlankOrTab(char c) { return c == ' ' || c == kTab; }

// Leading blanks and tabs removed, trailing ones too: what remains after the line is
// detabbed, left-adjusted and trimmed.
std::string_view LeftAdjustedWords(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlankOrTab(text[first])) ++first;
  std::size_t end = text.size();
  while (end > first && IsBlankOrTab(text[end - 1])) --end;
  return text.substr(first, end - first);
}

// StoreField for text that may still hold tabs: each tab is stored as a blank.
void StoreDetabbed(std::span<char> field, std::string_view value) {
  const std::size_t n = std::min(field.size(), value.size());
  for (std::size_t i = 0; i < n; ++i) field[i] = value[i] == kTab ? ' ' : value[i];
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

}  // namespace

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

void StoreField(std::span<char> field, std::string_view value) {
  const std::size_t n = std::min(field.size(), value.size());
  std::copy_n(value.data(), n, field.data());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

int32_t SplitWholeLine(std::string_view line, std::span<char> keyword, std::string_view& rest) {
  // The working line: left-adjusted and trimmed, tabs read as blanks.
  const std::string_view work = LeftAdjustedWords(line);
  const std::size_t len = work.size();
  if (len == 0) return 0;
  rest = {};

  // Zero-based index of the first blank, or npos.
  std::size_t blank = 0;
  while (blank < len && !IsBlankOrTab(work[blank])) ++blank;
  if (blank == len) blank = std::string_view::npos;

  if (work[0] == '"') {
    const std::size_t close = work.find('"', 1);
    if (close != std::string_view::npos) {
      StoreDetabbed(keyword, work.substr(1, close - 1));
      if (close == len - 1) return 1;
      rest = LeftAdjustedWords(work.substr(close + 1));
      return 2;
    }
    // No closing quote: the opening quote becomes a blank that starts the keyword.
    std::span<char> after_quote = keyword;
    if (!after_quote.empty()) {
      after_quote[0] = ' ';
      after_quote = after_quote.subspan(1);
    }
    if (blank == std::string_view::npos) {
      StoreDetabbed(after_quote, work.substr(1));
      return 1;
    }
    StoreDetabbed(after_quote, work.substr(1, blank - 1));
    rest = LeftAdjustedWords(work.substr(blank + 1));
    return 2;
  }

  if (blank == std::string_view::npos) {
    StoreDetabbed(keyword, work);
    return 1;
  }
  StoreDetabbed(keyword, work.substr(0, blank));
  rest = LeftAdjustedWords(work.substr(blank + 1));
  return 2;
}

int32_t SplitLine(std::string_view line, std::span<char> keyword, std::span<char> value) {
  std::string_view rest;
  const int32_t parts = SplitWholeLine(line.substr(0, std::min(line.size(), kWorkLineLength)), keyword, rest);
  if (parts > 0) StoreDetabbed(value, rest);
  return parts;
}

int32_t CountWords(std::string_view line) {
  return CountWordsOfWholeLine(line.substr(0, std::min(line.size(), kWorkLineLength)));
}

int32_t CountWordsOfWholeLine(std::string_view line) {
  int32_t count = 0;
  bool in_word = false;
  for (char c : line) {
    if (IsBlankOrTab(c)) {
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      ++count;
    }
  }
  return count;
}

// Every tab lies within the trimmed length (a tab is not a blank), so all of them are replaced.
bool Detab(std::span<char> line) {
  bool changed = false;
  for (char& c : line) {
    if (c == kTab) {
      c = ' ';
      changed = true;
    }
  }
  return changed;
}

bool Deslash(std::span<char> line) {
  bool slash = false;
  for (char& c : line) {
    if (c == '/') {
      c = ' ';
      slash = true;
    } else if (c == kFileSeparator) {
      c = ' ';
    }
  }
  return slash;
}

int32_t ExtractFileNameRoot(std::string_view path, std::span<char> name) {
  const std::string_view work = path.substr(0, std::min(path.size(), kWorkValueLength));
  // After Deslash, "/" and the code-28 character are blanks too.
  auto is_separator = [](char c) { return c == ' ' || c == '/' || c == kFileSeparator; };
  std::size_t end = work.size();
  while (end > 0 && is_separator(work[end - 1])) --end;
  if (end == 0) return 0;
  std::size_t start = end;
  while (start > 0 && !is_separator(work[start - 1])) --start;
  StoreField(name, work.substr(start, end - start));
  return 1;
}

bool ToLowerCase(std::span<char> line) {
  bool changed = false;
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
      changed = true;
    }
  }
  return changed;
}

bool IsNumber(std::string_view text) {
  for (char c : TrimRight(text)) {
    if ((c < '0' || c > '9') && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

int32_t JDate(int32_t year, int32_t month, int32_t day) {
  const int32_t i = year;
  const int32_t j = month;
  const int32_t k = day;
  return k - 32075 + 1461 * (i + 4800 + (j - 14) / 12) / 4 + 367 * (j - 2 - ((j - 14) / 12) * 12) / 12 -
         3 * ((i + 4900 + (j - 14) / 12) / 100) / 4;
}

void GDate(int32_t jd, int32_t& year, int32_t& month, int32_t& day) {
  int32_t l = jd + 68569;
  const int32_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  int32_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  int32_t j = 80 * l / 2447;
  const int32_t k = l - 2447 * j / 80;
  l = j / 11;
  j = j + 2 - 12 * l;
  i = 100 * (n - 49) + i + l;
  year = i;
  month = j;
  day = k;
}

}  // namespace mola
