/*
 * Reads free-form input: FreeReader takes lines from a file, read into its own block buffer, or
 * from an attached stream, and splits them into values. Values are separated by blanks and at most
 * one comma, may be quoted, may be empty between two commas, and a slash ends the record. The Next
 * overloads parse each value with ParseInt32, ParseFloat or ParseFloat64 and return a ReadStatus,
 * keeping the Error for StopOnError. The order is Open or Attach, then ReadLine and PeekLine for
 * whole lines, or BeginRecord followed by Next and Skip for values. AppendFreeItem writes values
 * back, each preceded by a blank.
 */
#include "platform/freeform.h"

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "EF_ParseUtilities.h"
#include "platform/native_file.h"
#include "platform/paths.h"

namespace plat {

namespace {

// Reads go straight into a block of this size (less for a smaller file); a longer line
// grows it.
constexpr std::size_t kBlock = 1 << 20;
// The least block size, also where growth starts from an empty buffer.
constexpr std::size_t kSmallestBlock = 4096;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// An unquoted value stops at a slash too, so "15/00" gives the value "15" and then the slash.
inline bool EndsUnquoted(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

}  // namespace

int IoStatusNumber(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok: return 0;
    case ReadStatus::End: return -1;
    case ReadStatus::Error: break;
  }
  return 5010;
}

// Takes an optional sign and then only digits, over the whole text: "+12" and "-7" pass; "", "-",
// "+-5", "12a" and values beyond int32 fail.
bool ParseInt32(std::string_view text, int32_t& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  const bool plus = b != e && *b == '+';
  if (plus) ++b;
  // from_chars refuses '+', so one is skipped here, and a '-' after it is refused.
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
  // For example "12.50" gives m 1250 and frac 2, so 1250 / 100 = 12.5. An exponent, more than 7
  // significant digits or more than 10 decimals sends the text to the general path.
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const char* p = b;
  bool neg = false;
  if (p != e && (*p == '-' || *p == '+')) neg = *p++ == '-';
  uint32_t m = 0;
  int digits = 0, frac = 0;
  bool any = false;
  for (; p != e && *p >= '0' && *p <= '9'; ++p) {
    any = true;
    // Leading zeros add nothing to m or to the digit count, but after the point they still count
    // as decimals: "0.001" gives m 1 and frac 3.
    if (m == 0 && *p == '0') continue;  // leading zeros are not significant
    m = m * 10 + static_cast<uint32_t>(*p - '0');
    if (++digits > 7) return false;
  }
  if (p != e && *p == '.') {
    for (++p; p != e && *p >= '0' && *p <= '9'; ++p) {
      any = true;
      ++frac;
      if (m == 0 && *p == '0') continue;
      m = m * 10 + static_cast<uint32_t>(*p - '0');
      if (++digits > 7) return false;
    }
  }
  // any refuses "", "." and a lone sign; trailing text such as an exponent also fails here.
  if (p != e || !any || frac > 10) return false;
  float v = static_cast<float>(m) / kPow10[frac];
  // The sign is applied after the division, so "-0" gives negative zero.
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
  // One leading '+' is stripped, since from_chars refuses it; "++1", "+-1" and "-" fail.
  if (b == e || *b == '+' || (*b == '-' && (plus || b + 1 == e))) return false;
  // A D exponent (double precision style) reads as E.
  char tmp[64];
  // Only the first d (lowercase looked for first) becomes e, in a copy: "1.5d3" reads as 1500. A
  // text of 64 or more characters holding a d fails.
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
  // Out of float range: reread as a double. A magnitude of at most 1 is underflow and keeps the
  // float conversion ("1e-50" gives 0); anything larger, such as "1e50", fails.
  if (ec == std::errc::result_out_of_range) {
    double dv;
    auto [p2, ec2] = std::from_chars(b, e, dv, std::chars_format::general);
    if (ec2 != std::errc() || p2 != e || dv > 1.0 || dv < -1.0) return false;  // overflow
    v = static_cast<float>(dv);                                                 // underflow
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
  // Every d or D in the text becomes e, in a copy of at most 63 characters.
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
  // Out-of-range values fail, whichever way they are out of range.
  if (ec != std::errc() || p != e) return false;
  value = v;
  return true;
}

FreeReader::FreeReader() = default;

FreeReader::~FreeReader() {
  if (file_) std::fclose(file_);
}

// Errors are returned, not thrown; Open is the form that throws.
std::optional<Error> FreeReader::TryOpen(std::string_view name, OpenMode mode) {
  Close();
  ResolvedPath resolved = ResolvePath(name);
  if (!resolved.ok()) return Error(Fault::Open, std::string(name), 0, resolved.error);
  return OpenAt(resolved.path, std::string(name), mode);
}

std::optional<Error> FreeReader::TryOpenPath(const std::filesystem::path& path, OpenMode mode) {
  Close();
  return OpenAt(path, PathText(path), mode);
}

void FreeReader::OpenPath(const std::filesystem::path& path, OpenMode mode) {
  if (std::optional<Error> e = TryOpenPath(path, mode)) throw *e;
}

// A missing file is refused under MustExist; in any other mode it is created empty first, then
// opened for reading like any other.
std::optional<Error> FreeReader::OpenAt(const std::filesystem::path& p, const std::string& shown, OpenMode mode) {
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) {
    if (mode == OpenMode::MustExist) return Error(Fault::Open, shown, 0, "the file does not exist");
    errno = 0;
    std::FILE* f = OpenFile(p, "wb");
    if (!f) return Error(Fault::Create, shown, 0, ErrorText(errno != 0 ? errno : ENOENT));
    std::fclose(f);
    NoteNewEntry(p);
  }
  errno = 0;
  file_ = OpenFile(p, "rb");
  if (!file_) return Error(Fault::Open, shown, 0, ErrorText(errno != 0 ? errno : ENOENT));
  std::setvbuf(file_, nullptr, _IONBF, 0);  // reads go straight into our own block
  name_ = shown;
  // A block the size of the file, up to kBlock: small files cost a small buffer.
  const std::uintmax_t size = std::filesystem::file_size(p, ec);
  // For example a 100-byte file gets 4096 bytes, a 10 MB file 1 MiB, and a file of unknown size 1
  // MiB.
  const std::size_t want =
      ec ? kBlock : static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, std::max<std::uintmax_t>(size + 1, kSmallestBlock)));
  // The block only grows, so a reader reused for a smaller file keeps its larger block.
  if (buf_.size() < want) buf_.resize(want);
  Rewind();
  return std::nullopt;
}

void FreeReader::Open(std::string_view name, OpenMode mode) {
  if (std::optional<Error> e = TryOpen(name, mode)) throw *e;
}

// Lines then come from the stream through getline, not from the block; the stream is not owned and
// must outlive the reader.
void FreeReader::Attach(std::istream& in, std::string name) {
  Close();
  stream_ = &in;
  name_ = std::move(name);
  Rewind();
}

void FreeReader::AttachText(std::string_view text, std::string name, int64_t first_line) {
  auto in = std::make_unique<std::istringstream>(std::string(text));
  Attach(*in, std::move(name));
  text_ = std::move(in);
  first_line_ = first_line;
  line_no_ = first_line - 1;
}

void FreeReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  stream_ = nullptr;
  text_.reset();
  first_line_ = 1;
  line_ = {};
  have_line_ = false;
  peeked_ = false;
}

bool FreeReader::is_open() const { return file_ != nullptr || stream_ != nullptr; }

// Files and owned text go back to their start; any other attached stream is not repositioned, only
// the reader's state is reset.
void FreeReader::Rewind() {
  if (file_) std::rewind(file_);
  if (text_) {
    text_->clear();
    text_->seekg(0);
  }
  buf_pos_ = buf_end_ = 0;
  file_eof_ = false;
  line_ = {};
  pos_ = 0;
  line_no_ = text_ ? first_line_ - 1 : 0;
  have_line_ = false;
  peeked_ = false;
  new_record_ = true;
  record_ended_ = false;
}

bool FreeReader::FetchLine() {
  have_line_ = false;
  // PeekLine stepped the count back, so this increment makes the line's number right again.
  if (peeked_) {  // the line PeekLine looked at is still in line_
    peeked_ = false;
    ++line_no_;
    pos_ = 0;
    have_line_ = true;
    return true;
  }
  if (stream_) {
    if (!std::getline(*stream_, stream_line_)) return false;
    line_ = stream_line_;
  } else if (file_) {
    // Scanning resumes where unsearched bytes begin, so a long line is not searched again after
    // each refill.
    std::size_t scan = buf_pos_;
    for (;;) {
      const char* base = buf_.data();
      const void* nl = std::memchr(base + scan, '\n', buf_end_ - scan);
      if (nl) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
        line_ = std::string_view(base + buf_pos_, at - buf_pos_);
        buf_pos_ = at + 1;
        break;
      }
      // At end of file the remaining bytes form a last line without a line end; with none left,
      // input is over.
      if (file_eof_) {
        if (buf_pos_ == buf_end_) return false;
        line_ = std::string_view(base + buf_pos_, buf_end_ - buf_pos_);
        buf_pos_ = buf_end_;
        break;
      }
      // FillBlock moves the partial line to the start, so its length is where new bytes begin.
      scan = buf_end_ - buf_pos_;  // the partial line is kept at the start of the block
      FillBlock();
    }
  } else {
    return false;
  }
  ++line_no_;
  while (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  if (line_no_ == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.remove_prefix(3);
  if (line_.find('\r') != std::string_view::npos)
    throw Error(Fault::Read, name_, line_no_,
                "the line holds a carriage return (CR) before its end: the file has CR line ends "
                "(old Mac style) and would read as one line; save it with LF or CRLF line ends");
  pos_ = 0;
  have_line_ = true;
  return true;
}

// For example, with a 4096-byte block, buf_pos_ 4000 and buf_end_ 4096, 96 bytes move to the front
// and up to 4000 more are read. A block filled by one partial line doubles. Only a zero-byte read
// marks end of file.
bool FreeReader::FillBlock() {
  // Keep the partial line, then fill the rest of the block (growing it for a long line).
  const std::size_t kept = buf_end_ - buf_pos_;
  if (buf_pos_ > 0) std::memmove(buf_.data(), buf_.data() + buf_pos_, kept);
  buf_pos_ = 0;
  buf_end_ = kept;
  if (kept == buf_.size()) buf_.resize(std::max(buf_.size() * 2, kSmallestBlock));
  errno = 0;
  const std::size_t n = std::fread(buf_.data() + kept, 1, buf_.size() - kept, file_);
  int code = 0;
  if (n == 0 && std::ferror(file_)) code = errno != 0 ? errno : EIO;
  if (code == 0) code = InjectedFailure(name_, testing::IoStep::Read);
  if (code != 0) {
    const std::string where =
        line_no_ == 0 ? std::string() : " after line " + std::to_string(line_no_);
    throw Error(Fault::Read, name_, 0, "the file cannot be read" + where + ": " + ErrorText(code));
  }
  buf_end_ += n;
  if (n == 0) file_eof_ = true;
  return n > 0;
}

// The whole line is returned and marked used, and a new record starts, so the next value comes
// from a fresh line.
bool FreeReader::ReadLine(std::string_view& line) {
  new_record_ = true;
  record_ended_ = false;
  if (!FetchLine()) return false;
  line = line_;
  pos_ = line_.size();
  return true;
}

// The line is fetched once and kept for repeated peeks. Its number is not counted until FetchLine
// takes it, so errors before then name the line before.
bool FreeReader::PeekLine(std::string_view& line) {
  new_record_ = true;
  record_ended_ = false;
  if (!peeked_) {
    if (!FetchLine()) return false;
    peeked_ = true;
    --line_no_;
    have_line_ = false;
  }
  line = line_;
  return true;
}

// The next value starts on a new line, dropping the rest of the current one, and any slash is
// forgotten.
void FreeReader::BeginRecord() {
  new_record_ = true;
  record_ended_ = false;
}

// Returns false only when input ends before a value. Blank lines are skipped, so one record's
// values may span several lines. A quoted or unquoted token views line_ or unquoted_ and holds
// only until the next read.
bool FreeReader::NextToken(std::string_view& token, bool& quoted, bool& null_value) {
  quoted = false;
  null_value = false;
  if (record_ended_) {  // after a slash every remaining value of the record is null
    null_value = true;
    return true;
  }
  if (new_record_) {
    new_record_ = false;
    have_line_ = false;
  }
  const char* s;
  std::size_t n;
  for (;;) {
    if (!have_line_ && !FetchLine()) return false;
    s = line_.data();
    n = line_.size();
    while (pos_ < n && IsBlank(s[pos_])) ++pos_;
    if (pos_ < n) break;
    have_line_ = false;  // line used up (or blank): values continue on the next line
  }
  const char c = s[pos_];
  // In "1,,3" the comma after "1" belongs to its separator; the second comma is read here as an
  // empty value.
  if (c == ',') {  // an empty value between two separators
    ++pos_;
    while (pos_ < n && IsBlank(s[pos_])) ++pos_;
    null_value = true;
    return true;
  }
  if (c == '/') {
    // The slash is not consumed: every later value of the record is null by the check at the top.
    record_ended_ = true;
    null_value = true;
    // The text the slash stands in ("15/00"), for a reader that refuses the null values.
    std::size_t from = pos_, to = pos_ + 1;
    while (from > 0 && !IsBlank(s[from - 1]) && s[from - 1] != ',') --from;
    while (to < n && !IsBlank(s[to]) && s[to] != ',') ++to;
    slash_text_.assign(s + from, to - from);
    return true;
  }
  if (c == '\'' || c == '"') {
    quoted = true;
    std::size_t i = pos_ + 1;
    const std::size_t start = i;
    bool doubled = false;
    // A doubled quote stands for one: 'it''s' gives it's. A quote never closed runs to the end of
    // the line.
    while (i < n) {
      if (s[i] == c) {
        if (i + 1 < n && s[i + 1] == c) {
          doubled = true;
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    token = std::string_view(s + start, i - start);
    if (doubled) {
      unquoted_.clear();
      for (std::size_t k = 0; k < token.size(); ++k) {
        unquoted_.push_back(token[k]);
        if (token[k] == c) ++k;
      }
      token = unquoted_;
    }
    pos_ = i < n ? i + 1 : n;
  } else {
    const std::size_t start = pos_;
    while (pos_ < n && !EndsUnquoted(s[pos_])) ++pos_;
    token = std::string_view(s + start, pos_ - start);
  }
  // The separator after the value: blanks, at most one comma, blanks. A slash stays for the
  // next value to see.
  while (pos_ < n && IsBlank(s[pos_])) ++pos_;
  if (pos_ < n && s[pos_] == ',') {
    ++pos_;
    while (pos_ < n && IsBlank(s[pos_])) ++pos_;
  }
  return true;
}

// Only records the error and reports it; the caller decides whether to stop through StopOnError.
ReadStatus FreeReader::Fail(std::string_view token, const char* what) {
  error_ = Error(Fault::Read, name_, line_no_, what).Found(token);
  return ReadStatus::Error;
}

ReadStatus FreeReader::FailNull() {
  if (record_ended_)
    error_ = Error(Fault::Read, name_, line_no_, "holds a slash, which ended the row before this value")
                 .Found(slash_text_);
  else
    error_ = Error(Fault::Read, name_, line_no_, "two commas in a row leave this value empty");
  return ReadStatus::Error;
}

ReadStatus FreeReader::FailEnd() {
  error_ = Error(Fault::Read, name_, 0,
                 "the input ended after line " + std::to_string(line_no_) + " before all values were read");
  return ReadStatus::End;
}

ReadStatus FreeReader::Next(int32_t& value) {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  // A null value leaves the variable as it was, unless nulls are refused.
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  // A quoted value is never a number, even "'12'".
  if (quoted || !ParseInt32(tok, value)) return Fail(tok, "is not an integer");
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(float& value) {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  if (quoted || !ParseFloat(tok, value)) return Fail(tok, "is not a number");
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(double& value) {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  if (quoted || !ParseFloat64(tok, value)) return Fail(tok, "is not a number");
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(std::string& value) {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  // Quoted and unquoted text are both taken as they stand.
  value.assign(tok);
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(std::span<char> field) {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  StoreField(field, tok);
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(FieldRef field) {
  return std::visit([this](auto f) {
    // A span is passed as it is; every other alternative is a pointer and is dereferenced.
    if constexpr (std::is_same_v<decltype(f), std::span<char>>)
      return Next(f);
    else
      return Next(*f);
  }, field);
}

// Consumes one value of any form without parsing it; only a refused null fails.
ReadStatus FreeReader::Skip() {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value && refuse_nulls_) return FailNull();
  return ReadStatus::Ok;
}

void FreeReader::StopOnError() const { throw error_; }

void AppendFreeItem(std::string& out, std::string_view text) {
  out.push_back(' ');
  out.append(text);
}

// to_chars without a format gives the shortest text that reads back to the same value.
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

// Logical values are written as T or F.
void AppendFreeItem(std::string& out, bool value) { out.append(value ? " T" : " F"); }

void AppendFreeItem(std::string& out, int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

}  // namespace plat
