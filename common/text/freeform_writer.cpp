// Free-form writing: the items of a line, each after one blank (freeform.h).
#include "text/freeform.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace mola {

// Each item is written after one blank, so items 3 and 7 appended in turn give " 3 7", with a
// leading blank.
void AppendFreeItem(std::string& out, std::string_view text) {
  out.push_back(' ');
  out.append(text);
}

// With no format given, to_chars writes the shortest digits that read back to the same value, so
// 0.1f appears as "0.1".
void AppendFreeItem(std::string& out, float value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

void AppendFreeItem(std::string& out, double value) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

// A boolean is written as T or F.
void AppendFreeItem(std::string& out, bool value) { out.append(value ? " T" : " F"); }

void AppendFreeItem(std::string& out, int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

}  // namespace mola
