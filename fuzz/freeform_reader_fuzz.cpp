// The free-form reader on arbitrary text.
//
// Input: the first line is a script, one operation per character; the rest is the text read.
//   i f d  read an int32 / float / double      t  read a text      x  read a fixed field of
//   s      skip one value                         8 characters      l  ReadLine     p  PeekLine
//   v      read a text as a view (NextView)
//   b      BeginRecord     r  TryRead(int32, float, text) as one record     w  back to the start
// Other characters are ignored. The script is repeated until a pass reads nothing more.
// "Back to the start" is Rewind, for the file and the attached text alike.
//
// The text is read twice, once attached as a text and once as a file opened from the working
// folder; both readers must give the same results, statuses and line numbers. Each reader is
// also checked on its own: lines never hold a line end, a peeked line is the line read next,
// a failed read leaves a message, line numbers only go forward (between rewinds).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/freeform.h"

namespace {

void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "freeform_reader: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void Append(std::string& trace, mola::ReadStatus s) { trace += std::to_string(mola::IoStatusNumber(s)); }

std::string Bits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return std::to_string(u);
}
std::string Bits(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return std::to_string(u);
}

// A text in the trace: its length, a hash and its start (the trace stays small).
std::string Shown(std::string_view v) {
  return std::to_string(v.size()) + "#" + std::to_string(std::hash<std::string_view>()(v) & 0xffffff) + ":" +
         std::string(v.substr(0, 24));
}

void PlayScript(mola::FreeReader& r, std::string_view script, std::string& trace) {
  int64_t last_line = r.line_number();
  bool peeked = false;
  std::string peeked_line;
  constexpr int kMaxOps = 20000;
  int ops = 0;
  for (int pass = 0; pass < 64 && ops < kMaxOps; ++pass) {
    bool progress = false;
    for (char op : script) {
      if (++ops > kMaxOps) break;
      mola::ReadStatus s = mola::ReadStatus::Ok;
      const bool was_peeked = peeked;
      peeked = false;
      switch (op) {
        case 'i': {
          int32_t v = 7;
          s = r.Next(v);
          trace += "i" + std::to_string(v);
          break;
        }
        case 'f': {
          float v = 7;
          s = r.Next(v);
          trace += "f" + Bits(v);
          break;
        }
        case 'd': {
          double v = 7;
          s = r.Next(v);
          trace += "d" + Bits(v);
          break;
        }
        case 't': {
          std::string v = "?";
          s = r.Next(v);
          trace += "t" + Shown(v);
          break;
        }
        case 'v': {
          std::string_view v = "?";
          s = r.NextView(v);
          trace += "v" + Shown(v);
          break;
        }
        case 'x': {
          char field[8];
          std::memset(field, '?', sizeof field);
          s = r.Next(std::span<char>(field));
          trace += "x" + std::string(field, sizeof field);
          break;
        }
        case 's':
          s = r.Skip();
          trace += "s";
          break;
        case 'r': {
          int32_t i = 7;
          float f = 7;
          std::string t = "?";
          s = r.TryRead(i, f, t);
          trace += "r" + std::to_string(i) + "," + Bits(f) + "," + Shown(t);
          break;
        }
        case 'l':
        case 'p': {
          std::string_view line;
          const bool got = op == 'l' ? r.ReadLine(line) : r.PeekLine(line);
          if (got && line.find('\n') != std::string_view::npos) Fail("a line holds a line end");
          if (got && was_peeked && line != peeked_line) Fail("the peeked line is not the line read next");
          if (got && op == 'p') {
            peeked = true;
            peeked_line = std::string(line);
          }
          if (got) progress = true;
          trace += op;
          trace += got ? Shown(line) : std::string("<end>");
          break;
        }
        case 'b':
          r.BeginRecord();
          peeked = was_peeked;
          break;
        case 'w':
          r.Rewind();
          last_line = 0;
          break;
        default:
          peeked = was_peeked;
          continue;
      }
      if (s == mola::ReadStatus::Ok && op != 'l' && op != 'p' && op != 'b' && op != 'w') progress = true;
      if (s != mola::ReadStatus::Ok && r.error().message().empty()) Fail("a failed read left no message");
      if (r.line_number() < last_line) Fail("the line number went back");
      last_line = r.line_number();
      Append(trace, s);
      trace += "@" + std::to_string(r.line_number()) + "\n";
    }
    if (!progress) break;
  }
}

// Runs the script on the reader and returns a trace of everything it saw. A line that the
// reader refuses (a carriage return inside it) ends the script, as it ends a run.
std::string Play(mola::FreeReader& r, std::string_view script) {
  std::string trace;
  try {
    PlayScript(r, script, trace);
  } catch (const mola::Error& e) {
    trace += "stopped at line " + std::to_string(e.line) + ": " + e.expected + "\n";
  }
  return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script, text;
  if (!fz::SplitScript(fz::AsText(data, size), script, text)) return 0;

  mola::FreeReader from_text;
  from_text.AttachText(text, "text");
  const std::string text_trace = Play(from_text, script);

  fz::ResetWorkFolder({});
  fz::WriteWorkFile("input.txt", text);
  // One file reader for the process, which checks that a reopened reader starts afresh.
  static mola::FreeReader from_file;
  if (std::optional<mola::Error> error = from_file.TryOpen("input.txt", mola::OpenMode::MustExist))
    Fail("cannot open the input file", error->message());
  const std::string file_trace = Play(from_file, script);
  from_file.Close();  // Windows keeps an open file from being removed with the folder

  if (text_trace != file_trace) Fail("text and file readers differ", "text:\n" + text_trace + "file:\n" + file_trace);
  return 0;
}
