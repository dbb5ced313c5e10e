// Passing over values (FreeReader::SkipNumbers) against reading them into floats, on
// arbitrary text.
//
// Input: the first line is a script of counts, one per character ('1' to '9' a count of that
// many values, 'a' to 'z' of 10, 20, ... 260, '0' a whole line's worth of 1,000; a '!' anywhere
// lets null values through instead of refusing them); the rest is the text read. For each
// record in turn, both readers take its first value as a text (a date), then the count's
// values: one reader passes over them with SkipNumbers, in pieces cut by the next script
// character, the other reads them one by one into a float. Both must give the same status,
// message and line number, and stand at the same place (the next text value is the same).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/freeform.h"

namespace {

int64_t CountOf(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 * (c - 'a' + 1);
  if (c == '0') return 1000;
  return 0;
}

std::string Outcome(plat::FreeReader& r, plat::ReadStatus s) {
  std::string o = std::to_string(plat::IoStatusNumber(s)) + "@" + std::to_string(r.line_number());
  if (s != plat::ReadStatus::Ok) o += " " + r.error().message();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fz::AsText(data, size);
  const std::size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return 0;
  const std::string_view script = input.substr(0, std::min<std::size_t>(nl, 64));
  const std::string_view text = input.substr(nl + 1);
  std::string counts;
  for (char c : script)
    if (CountOf(c) > 0) counts += c;
  if (counts.empty()) return 0;
  const bool refuse = script.find('!') == std::string_view::npos;

  plat::FreeReader skipping, reading;
  skipping.AttachText(text, "data\\Pobs.txt");
  reading.AttachText(text, "data\\Pobs.txt");
  skipping.RefuseNullValues(refuse);
  reading.RefuseNullValues(refuse);
  for (int record = 0; record < 10000; ++record) {
    const int64_t count = CountOf(counts[static_cast<std::size_t>(record) % counts.size()]);
    const int64_t piece = CountOf(counts[static_cast<std::size_t>(record + 1) % counts.size()]);
    std::string a, b;
    skipping.BeginRecord();
    reading.BeginRecord();
    const plat::ReadStatus da = skipping.Next(a), db = reading.Next(b);
    if (Outcome(skipping, da) != Outcome(reading, db) || a != b) std::abort();
    if (da != plat::ReadStatus::Ok) break;
    plat::ReadStatus sa = plat::ReadStatus::Ok, sb = plat::ReadStatus::Ok;
    for (int64_t done = 0; done < count && sa == plat::ReadStatus::Ok; done += piece)
      sa = skipping.SkipNumbers(std::min(piece, count - done));
    for (int64_t done = 0; done < count && sb == plat::ReadStatus::Ok; ++done) {
      float v;
      sb = reading.Next(v);
    }
    const std::string oa = Outcome(skipping, sa), ob = Outcome(reading, sb);
    if (oa != ob) {
      std::fprintf(stderr, "skip_numbers: record %d: passing over gave\n  %s\nreading gave\n  %s\n", record,
                   oa.c_str(), ob.c_str());
      std::abort();
    }
    if (sa != plat::ReadStatus::Ok) break;
    // The same place: the value after them reads alike.
    const plat::ReadStatus na = skipping.Next(a), nb = reading.Next(b);
    if (Outcome(skipping, na) != Outcome(reading, nb) || a != b) {
      std::fprintf(stderr, "skip_numbers: record %d: the readers stand at different places\n", record);
      std::abort();
    }
  }
  return 0;
}
