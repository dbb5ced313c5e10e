/*
 * Builds the message line of an Error from its parts, and rebuilds it after each builder that
 * changes the file, line, field or text, so message() and what() show those changes. Note leaves
 * the message line as it is and only adds a further line. StopTexts joins a program's words with
 * the kind's name, and Stop throws a StopRequest of fixed words. Printable and Quoted escape
 * control characters for the messages.
 */
#include "base/error.h"

#include <utility>

namespace mola {

namespace {

// The words before the file name, by kind.
std::string_view KindWords(Fault kind) {
  // Kinds without words of their own give "", so their message starts with the file name itself.
  switch (kind) {
    case Fault::Read:
      return "read error in ";
    case Fault::Open:
      return "cannot open ";
    case Fault::Create:
      return "cannot create ";
    case Fault::Write:
      return "cannot write ";
    default:
      return "";
  }
}

// One name per Fault, read by the kind's value, so the order must follow the enum: a longer list
// does not compile, and a shorter one leaves empty names for the last kinds.
constexpr std::string_view kKindNames[kFaultCount] = {
    "read error",
    "cannot open input",
    "cannot create output",
    "write error",
    "unusable input",
    "table full",
    "no usable reply",
    "out of memory",
    "usage",
    "warning under --strict",
    "working folder in use",
    "unexpected failure",
};

}  // namespace

std::string StopTexts::operator[](Fault f) const {
  const std::string_view kind = kKindNames[static_cast<std::size_t>(f)];
  if (program.empty()) return std::string(kind);
  return std::string(program) + ": " + std::string(kind);
}

Error& Error::At(std::string field_name) {
  field = std::move(field_name);
  Compose();
  return *this;
}

Error& Error::Found(std::string_view found_text) {
  text = std::string(found_text);
  Compose();
  return *this;
}

Error& Error::Note(std::string line_text) {
  notes.push_back(std::move(line_text));
  return *this;
}

Error& Error::InFile(std::string file_name, int64_t line_number) {
  file = std::move(file_name);
  line = line_number;
  Compose();
  return *this;
}

void Error::Compose() {
  std::string m;
  std::string_view words = KindWords(kind);
  if (!file.empty()) {
    m.append(words);
    m += file;
    if (line > 0) m += " line " + std::to_string(line);
  } else if (kind == Fault::Read && !field.empty()) {
    m = "read error";  // a value read where no file is known
  }
  if (!field.empty()) {
    if (!m.empty()) m += ", ";
    m += field;
  }
  // ": " follows only a location: an error with neither file nor field starts with the quoted text
  // or the expected words.
  if (!m.empty()) m += ": ";
  if (text) {
    // A long text is shown by its start: the message names where it is.
    constexpr std::size_t kShown = 60;
    // Only the first 60 bytes are escaped and shown, with "..." inside the closing quote when more
    // follow; an empty text still shows as "".
    const std::string shown =
        Printable(text->size() <= kShown ? std::string_view(*text) : std::string_view(*text).substr(0, kShown));
    m += '"' + shown + (text->size() > kShown ? "...\"" : "\"");
    if (!expected.empty()) m += ' ';
  }
  m += expected;
  message_ = std::move(m);
}

std::vector<std::string> Error::lines() const {
  std::vector<std::string> all{message_};
  all.insert(all.end(), notes.begin(), notes.end());
  return all;
}

std::string StopRequest::all() const {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  s += text;
  return s;
}

void Stop(std::string text) { throw StopRequest{{}, std::move(text)}; }

void Stop(std::vector<std::string> lines, std::string text) { throw StopRequest{std::move(lines), std::move(text)}; }

std::string Quoted(std::string_view text) { return '"' + Printable(text) + '"'; }

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Everything from the blank up passes through except DEL, bytes from 0x80 included; a control
    // byte without a letter of its own becomes \x and two lowercase hex digits, so 0x1b gives
    // \x1b.
    if (c >= 0x20 && c != 0x7f) {
      out.push_back(ch);
      continue;
    }
    out.push_back('\\');
    switch (c) {
      case 0:
        out.push_back('0');
        break;
      case '\t':
        out.push_back('t');
        break;
      case '\r':
        out.push_back('r');
        break;
      case '\n':
        out.push_back('n');
        break;
      default:
        out.push_back('x');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace mola
