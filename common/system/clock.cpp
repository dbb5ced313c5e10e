/*
 * Formats the timestamp a run writes into its files, taken from SOURCE_DATE_EPOCH when set,
 * otherwise from the local clock.
 */
#include "system/clock.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace mola {

std::string CreationStamp() {
  std::tm t{};
  bool fixed = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::string_view text(epoch);
    int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Only a non-empty, wholly numeric, non-negative value is used, so "12x", "" and "-5" fall
    // back to local time; "0" gives "1970-01-01  00:00".
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && seconds >= 0) {
      const auto when = static_cast<std::time_t>(seconds);
#ifdef _WIN32
      fixed = ::gmtime_s(&t, &when) == 0;
#else
      // If the conversion fails, fixed stays false and the local time is used.
      fixed = ::gmtime_r(&when, &t) != nullptr;
#endif
    }
  }
  if (!fixed) {
    const std::time_t now = std::time(nullptr);
#ifdef _WIN32
    ::localtime_s(&t, &now);
#else
    ::localtime_r(&now, &t);
#endif
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d  %H:%M", &t);
  return stamp;
}

}  // namespace mola
