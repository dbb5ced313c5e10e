/*
 * Keeps one console setting for the whole process behind State(): the output stream, a reader made
 * on first use or on redirection, and the strict flag. Every message goes through ConsoleOut.
 * SayKept checks whether the stream's buffer is a QuietOutput, so that kept lines get past a quiet
 * console. Warn either writes its line or, in a strict run, throws it. The rest gathers repeated
 * warnings into one line per file, or warns and reports about trace sizes and inputs created
 * empty.
 */
#include "text/console.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "base/EF_ParseUtilities.h"
#include "system/native_file.h"
#include "system/paths.h"

namespace mola {

namespace {

struct ConsoleState {
  // Never null: RedirectConsole puts standard output in place of a null stream.
  std::ostream* out = &std::cout;
  std::unique_ptr<FreeReader> in;
  bool strict = false;  // warnings are stops
};

// A function-local static, built on first use.
ConsoleState& State() {
  static ConsoleState state;
  return state;
}

}  // namespace

std::ostream& ConsoleOut() { return *State().out; }

FreeReader& ConsoleIn() {
  auto& st = State();
  if (!st.in) {
    st.in = std::make_unique<FreeReader>();
    st.in->Attach(std::cin, "standard input");
  }
  return *st.in;
}

void RedirectConsole(std::istream* in, std::ostream* out) {
  auto& st = State();
  st.out = out ? out : &std::cout;
  // A new reader each time, so nothing read ahead from the previous stream carries over.
  st.in = std::make_unique<FreeReader>();
  if (in)
    st.in->Attach(*in, "standard input");
  else
    st.in->Attach(std::cin, "standard input");
}

void SayText(std::string_view text) { ConsoleOut() << text << '\n'; }

void SayKept(std::string_view text) {
  std::ostream& out = ConsoleOut();
  // Lines written straight to `out` are dropped by a QuietOutput; Keep writes to its target stream
  // instead.
  if (auto* quiet = dynamic_cast<QuietOutput*>(out.rdbuf()))
    quiet->Keep(text);
  else
    out << text << '\n';
}

void Warn(std::string_view text) {
  std::string line = "Warning: ";
  line += text;
  // Thrown before anything is written: in a strict run the line appears only as the error's
  // message.
  if (State().strict) throw Error(Fault::Strict, std::move(line));
  SayKept(line);
}

void AsteriskFields::Note(std::string_view column, std::string row) {
  // A linear search by column name: only the first row is kept, and later notes only raise the
  // count.
  for (Column& c : columns_) {
    if (c.name != column) continue;
    ++c.count;
    return;
  }
  columns_.push_back({std::string(column), std::move(row), 1});
}

void AsteriskFields::Warn() const {
  for (const Column& c : columns_)
    mola::Warn(file_ + ", column " + c.name + ", " + c.first_row +
               ": a value too wide for its field is written as asterisks (" + std::to_string(c.count) +
               (c.count == 1 ? " value" : " values") + " of the column in all)");
}

void CutNames::Keep(std::string_view name, std::size_t field, std::string place) {
  constexpr std::size_t kShown = 40;  // a name of a megabyte is shown by its start
  const std::string_view trimmed = TrimRight(name);
  place_ = std::move(place);
  length_ = trimmed.size();
  field_ = field;
  // The text shown is capped at kShown characters; a longer name gets "..." before the last
  // character of its quoted text.
  shown_ = Quoted(trimmed.substr(0, kShown));
  if (trimmed.size() > kShown) shown_.insert(shown_.size() - 1, "...");
  // What the field actually holds: its first `field` characters, without trailing blanks.
  kept_ = Quoted(TrimRight(trimmed.substr(0, field)));
}

void CutNames::Warn() const {
  if (count_ == 0) return;
  mola::Warn(file_ + " " + place_ + ": the name " + shown_ + " (" + std::to_string(length_) +
             " characters) is cut to the " + std::to_string(field_) + " of its field, " + kept_ + " (" +
             std::to_string(count_) + (count_ == 1 ? " name" : " names") + " cut in all)");
}

void SetStrictWarnings(bool strict) { State().strict = strict; }

bool StrictWarningsSet() { return State().strict; }

void StopNoReply(std::string_view question, ReadStatus status, const FreeReader& from) {
  const std::string q(TrimRight(question));
  if (status == ReadStatus::End) throw Error(Fault::Reply, "no reply to \"" + q + "\": " + from.name() + " ended");
  // Keeps the reader's own error text, relabels it as a reply fault, and adds the question as a
  // note.
  Error e = from.error();
  e.kind = Fault::Reply;
  throw e.Note("no valid reply to \"" + q + "\"");
}

namespace {

// "6.2 GB", "350 MB", "2 kB": a size in its unit.
std::string SizeText(uint64_t bytes) {
  const double b = static_cast<double>(bytes);
  char text[32];
  // Decimal units: 6.2e9 bytes gives "6.2 GB", 3.5e8 gives "350 MB", and 400 bytes gives "0 kB".
  if (b >= 1e9)
    std::snprintf(text, sizeof text, "%.1f GB", b / 1e9);
  else if (b >= 1e6)
    std::snprintf(text, sizeof text, "%.0f MB", b / 1e6);
  else
    std::snprintf(text, sizeof text, "%.0f kB", b / 1e3);
  return text;
}

// "200,010,000": a count with thousands marked.
std::string CountText(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before digit i when the digits left are a multiple of three: "1234567" gets
    // commas at i=1 (6 left) and i=4 (3 left), giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

void WarnOfLargeTrace(std::string_view name, uint64_t lines, uint64_t bytes, uint64_t line_limit,
                      std::string_view option) {
  std::string free_note;
  bool too_large = lines > line_limit;
  const ResolvedPath where = ResolvePath(name);
  if (where.ok()) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(where.path.parent_path(), ec);
    // The all-ones value is what std::filesystem::space reports when the free space cannot be
    // determined, so no note is made then.
    if (!ec && space.available != static_cast<std::uintmax_t>(-1) && bytes > space.available) {
      too_large = true;
      free_note = ", more than the " + SizeText(space.available) + " free on its disk";
    }
  }
  if (!too_large) return;
  Warn(std::string(name) + ", a trace, will hold about " + CountText(lines) + " lines (" + SizeText(bytes) + free_note +
       "); " + std::string(option) + " leaves it out");
}

std::optional<Error> OpenInputCreatingIfAbsent(FreeReader& in, std::string_view name) {
  const ResolvedPath where = ResolvePath(name);
  std::error_code ec;
  // Checked before TryOpen, because the open creates the file; symlink_status counts a dangling
  // link as present.
  const bool absent = where.ok() && !std::filesystem::exists(std::filesystem::symlink_status(where.path, ec));
  std::optional<Error> failed = in.TryOpen(name, OpenMode::CreateIfAbsent);
  if (!failed && absent) {
    std::filesystem::path folder = std::filesystem::absolute(where.path, ec).parent_path();
    SayKept(FreeLine(std::string(name) + " was not found: the folder " + PathText(folder) +
                     " holds no file of that name, so an empty " + std::string(name) +
                     " was created there, which has no line to read"));
  }
  return failed;
}

void Pause(std::string_view text) {
  SayKept(FreeLine(text));
  ConsoleOut().flush();
  std::string_view line;
  // The line read is discarded, and the status is ignored, so the end of input also returns.
  ConsoleIn().ReadLine(line);
}

}  // namespace mola
