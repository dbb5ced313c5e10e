#include "text/numbers.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace mola {

bool ParseInt32(std::string_view text, int32_t& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  const bool plus = b != e && *b == '+';
  if (plus) ++b;
  if (b == e || (*b == '-' && plus) || (*b != '-' && (*b < '0' || *b > '9'))) return false;
  int32_t v;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return false;
  value = v;
  return true;
}

namespace {

// Plain decimals with at most 7 significant digits and a small power of ten: the digits and
// the power are exact floats, so one division or multiplication rounds correctly.
bool ParseFloatFast(const char* b, const char* e, float& value) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  const char* p = b;
  bool neg = false;
  if (p != e && (*p == '-' || *p == '+')) neg = *p++ == '-';
  const char* const whole = p;
  while (p != e && *p == '0') ++p;  // leading zeros are not significant
  // The digits are gathered in 64 bits and counted afterwards: more than 7 are refused, so
  // that an overflow of a long run of digits does not matter.
  uint64_t m = 0;
  const char* const first = p;
  for (; p != e && is_digit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
  std::ptrdiff_t digits = p - first;
  bool any = p != whole;
  std::ptrdiff_t frac = 0;
  if (p != e && *p == '.') {
    const char* const fraction = ++p;
    if (m == 0)  // 0.00ddd: the zeros after the point are not significant either
      while (p != e && *p == '0') ++p;
    const char* const rest = p;
    for (; p != e && is_digit(*p); ++p) m = m * 10 + static_cast<uint64_t>(*p - '0');
    digits += p - rest;
    frac = p - fraction;
    any = any || frac != 0;
  }
  if (p != e || !any || digits > 7 || frac > 10) return false;
  const float v = static_cast<float>(static_cast<uint32_t>(m)) / kPow10[frac];
  value = neg ? -v : v;
  return true;
}

}  // namespace

bool ParseFloat(std::string_view text, float& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (ParseFloatFast(b, e, value)) return true;
  const bool plus = b != e && *b == '+';
  if (plus) ++b;
  if (b == e || *b == '+' || (*b == '-' && (plus || b + 1 == e))) return false;
  // A D exponent (double precision style) reads as E.
  char tmp[64];
  const void* d = std::memchr(b, 'd', static_cast<std::size_t>(e - b));
  if (!d) d = std::memchr(b, 'D', static_cast<std::size_t>(e - b));
  if (d) {
    const std::size_t n = static_cast<std::size_t>(e - b);
    if (n >= sizeof tmp) return false;
    std::memcpy(tmp, b, n);
    tmp[static_cast<const char*>(d) - b] = 'e';
    b = tmp;
    e = tmp + n;
  }
  // from_chars also takes hexadecimal digits after "0x" only with chars_format::hex, so the
  // general format accepts exactly sign, digits, point, exponent, inf and nan.
  float v;
  auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
  if (p != e) return false;
  if (ec == std::errc::result_out_of_range) {
    double dv;
    auto [p2, ec2] = std::from_chars(b, e, dv, std::chars_format::general);
    if (ec2 != std::errc() || p2 != e || dv > 1.0 || dv < -1.0) return false;  // overflow
    v = static_cast<float>(dv);                                                // underflow
  } else if (ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

// Reals of 64 bits: the same grammar as 32-bit reals, converted to double.
bool ParseFloat64(std::string_view text, double& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  const bool plus = b != e && *b == '+';
  if (plus) ++b;
  if (b == e || *b == '+' || (*b == '-' && (plus || b + 1 == e))) return false;
  char tmp[64];
  const std::size_t n = static_cast<std::size_t>(e - b);
  if (std::memchr(b, 'd', n) || std::memchr(b, 'D', n)) {
    if (n >= sizeof tmp) return false;
    std::memcpy(tmp, b, n);
    for (std::size_t i = 0; i < n; ++i)
      if (tmp[i] == 'd' || tmp[i] == 'D') tmp[i] = 'e';
    b = tmp;
    e = tmp + n;
  }
  double v;
  auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
  if (ec != std::errc() || p != e) return false;
  value = v;
  return true;
}

const char* ParseField(std::string_view text, FieldRef field) {
  if (auto* i = std::get_if<int32_t*>(&field)) return ParseInt32(text, **i) ? nullptr : "is not an integer";
  if (auto* f = std::get_if<float*>(&field)) return ParseFloat(text, **f) ? nullptr : "is not a number";
  if (auto* d = std::get_if<double*>(&field)) return ParseFloat64(text, **d) ? nullptr : "is not a number";
  StoreField(std::get<std::span<char>>(field), text);
  return nullptr;
}

}  // namespace mola
