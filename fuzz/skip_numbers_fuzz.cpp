// Passing over values (FreeReader::SkipNumbers) against reading them into floats, on
// arbitrary text.
//
// Input: the first line is a script of counts, one per character ('1' to '9' a count of that
// many values, 'a' to 'z' of 10, 20, ... 260, '0' a whole line's worth of 1,000; a '!' anywhere
// lets null values through instead of refusing them); the rest is the text read. For each
// record in turn, both readers take its first value as a text (a date), then the count's
// values: one reader passes over them with SkipNumbers, in pieces cut by the next script
// character, the other reads them one by one into a float. Both must give the same status,
// message and line number (or stop alike), and stand at the same place (the next text value
// is the same). Passing over is played with both scans SkipNumbers has.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/byte_scans.h"  // mola::testing::UseWideScan
#include "text/freeform.h"

namespace {

int64_t CountOf(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 * (c - 'a' + 1);
  if (c == '0') return 1000;
  return 0;
}

std::string Outcome(mola::FreeReader& r, mola::ReadStatus s) {
  std::string o = std::to_string(mola::IoStatusNumber(s)) + "@" + std::to_string(r.line_number());
  if (s != mola::ReadStatus::Ok) o += " " + r.error().message();
  return o + "\n";
}

// Reads the records of `text` as the script says, passing over the counted values or reading
// them, and returns what every read gave. A stop the reader throws (a CR inside a line) ends
// the trace with its message.
std::string Play(std::string_view text, std::string_view counts, bool refuse, bool skip) {
  mola::FreeReader r;
  r.AttachText(text, "data\\Pobs.txt");
  r.RefuseNullValues(refuse);
  std::string trace;
  try {
    for (std::size_t record = 0; record < 10000; ++record) {
      const int64_t count = CountOf(counts[record % counts.size()]);
      const int64_t piece = CountOf(counts[(record + 1) % counts.size()]);
      std::string text_value;
      r.BeginRecord();
      mola::ReadStatus s = r.Next(text_value);
      trace += text_value + " " + Outcome(r, s);
      if (s != mola::ReadStatus::Ok) break;
      if (skip) {
        for (int64_t done = 0; done < count && s == mola::ReadStatus::Ok; done += piece)
          s = r.SkipNumbers(std::min(piece, count - done));
      } else {
        for (int64_t done = 0; done < count && s == mola::ReadStatus::Ok; ++done) {
          float v;
          s = r.Next(v);
        }
      }
      trace += Outcome(r, s);
      if (s != mola::ReadStatus::Ok) break;
      // The value after them: the readers stand at the same place.
      s = r.Next(text_value);
      trace += text_value + " " + Outcome(r, s);
    }
  } catch (const mola::Error& e) {
    trace += "stop: " + e.message() + "\n";
  }
  return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script, text;
  if (!fz::SplitScript(fz::AsText(data, size), script, text)) return 0;
  std::string counts;
  for (char c : script)
    if (CountOf(c) > 0) counts += c;
  if (counts.empty()) return 0;
  const bool refuse = script.find('!') == std::string_view::npos;

  const std::string read = Play(text, counts, refuse, false);
  // Both scans of SkipNumbers: the wider one (where the processor has it) and the baseline.
  for (const bool wide : {true, false}) {
    mola::testing::UseWideScan(wide);
    const std::string passed_over = Play(text, counts, refuse, true);
    if (passed_over != read) {
      std::fprintf(stderr, "skip_numbers (%s scan): passing over gave\n%s\nreading gave\n%s\n",
                   wide ? "wide" : "baseline", passed_over.c_str(), read.c_str());
      std::abort();
    }
  }
  return 0;
}
