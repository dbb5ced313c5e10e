// The free-form reader: lines from a file, a stream or a text, and the values of records taken
// from them (freeform.h). The byte scans it leans on are in byte_scans.cpp.
#include "text/freeform.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "base/EF_ParseUtilities.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/byte_scans.h"

namespace mola {

using scans::EndsUnquoted;
using scans::IsBlank;

namespace {

// Reads go straight into a block of this size (less for a smaller file); a longer line
// grows it.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kSmallestBlock = 4096;

// The value of a plain decimal (an optional sign, digits with at most one point, as
// scans::PlainDecimalEnd finds it in [b, e)) of at most 7 significant digits and 10 decimals,
// exactly as ParseFloat gives it: the digits and the power of ten are exact floats, so one
// division rounds correctly. False for any other, which ParseFloat then takes.
inline bool ShortPlainDecimal(const char* b, const char* e, float& value) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const bool negative = *b == '-';
  if (*b == '-' || *b == '+') ++b;
  if (e - b > 19) return false;  // the digits fit in 64 bits
  uint64_t digits = 0;
  const char* point = e;
  for (const char* p = b; p != e; ++p) {
    if (*p == '.')
      point = p;
    else
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  }
  const std::ptrdiff_t decimals = point == e ? 0 : e - point - 1;
  if (digits > 9999999 || decimals > 10) return false;
  const float v = static_cast<float>(static_cast<uint32_t>(digits)) / kPow10[decimals];
  value = negative ? -v : v;
  return true;
}

}  // namespace

int IoStatusNumber(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok:
      return 0;
    case ReadStatus::End:
      return -1;
    case ReadStatus::Error:
      break;
  }
  return 5010;
}

FreeReader::FreeReader() = default;

FreeReader::~FreeReader() {
  if (file_) std::fclose(file_);
}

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
  Refusal refused;
  file_ = OpenPlainInput(p, refused);
  if (!file_) {
    Error e(Fault::Open, shown, 0, refused.text);
    e.code = refused.code;
    return e;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);  // reads go straight into our own block
  name_ = shown;
  // A block the size of the file, up to kBlock: small files cost a small buffer.
  const std::uintmax_t size = std::filesystem::file_size(p, ec);
  const std::size_t want = ec ? kBlock
                              : static_cast<std::size_t>(std::min<std::uintmax_t>(
                                    kBlock, std::max<std::uintmax_t>(size + 1, kSmallestBlock)));
  if (buf_.size() < want) buf_.resize(want);
  Rewind();
  return std::nullopt;
}

bool FreeReader::Stamp(uint64_t& size, int64_t& modified) const {
  FileStamp stamp;
  if (!file_ || !StampOf(file_, stamp)) return false;
  size = stamp.size;
  modified = stamp.modified;
  return true;
}

void FreeReader::Open(std::string_view name, OpenMode mode) {
  if (std::optional<Error> e = TryOpen(name, mode)) throw *e;
}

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
  cr_checked_ = false;
}

bool FreeReader::is_open() const { return file_ != nullptr || stream_ != nullptr; }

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
      if (file_eof_) {
        if (buf_pos_ == buf_end_) return false;
        line_ = std::string_view(base + buf_pos_, buf_end_ - buf_pos_);
        buf_pos_ = buf_end_;
        break;
      }
      scan = buf_end_ - buf_pos_;  // the partial line is kept at the start of the block
      FillBlock();
    }
  } else {
    return false;
  }
  ++line_no_;
  while (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  if (line_no_ == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.remove_prefix(3);
  if (!cr_checked_ && line_.find('\r') != std::string_view::npos)
    throw Error(Fault::Read, name_, line_no_,
                "the line holds a carriage return (CR) before its end: the file has CR line ends "
                "(old Mac style) and would read as one line; save it with LF or CRLF line ends");
  pos_ = 0;
  have_line_ = true;
  return true;
}

void FreeReader::FillBlock() {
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
    const std::string where = line_no_ == 0 ? std::string() : " after line " + std::to_string(line_no_);
    throw Error(Fault::Read, name_, 0, "the file cannot be read" + where + ": " + ErrorText(code));
  }
  buf_end_ += n;
  if (n == 0) file_eof_ = true;
}

bool FreeReader::ReadLine(std::string_view& line) {
  new_record_ = true;
  record_ended_ = false;
  if (!FetchLine()) return false;
  line = line_;
  pos_ = line_.size();
  return true;
}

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

int64_t FreeReader::CountLines() {
  int64_t lines = 0;
  std::string_view line;
  if (peeked_ && ReadLine(line)) ++lines;
  if (!file_) {
    while (ReadLine(line)) ++lines;
    return lines;
  }
  new_record_ = true;
  record_ended_ = false;
  have_line_ = false;
  line_ = {};
  bool open_line = false;  // the start of a line was counted and dropped, its end not yet
  for (;;) {
    const char* const base = buf_.data();
    if (buf_end_ > buf_pos_) {
      bool cr = false;
      std::size_t ends = scans::CountLineEnds(base + buf_pos_, buf_end_ - buf_pos_, cr);
      if (!cr) {
        // The whole block is counted and dropped, the start of its last line with it: that
        // line is counted at its end. The block is not kept for a long line.
        lines += static_cast<int64_t>(ends);
        line_no_ += static_cast<int64_t>(ends);
        open_line = base[buf_end_ - 1] != '\n';
        buf_pos_ = buf_end_;
      } else {
        // A carriage return: the whole lines of the block, up to its last line end, are
        // checked as ReadLine would check them.
        std::size_t last = buf_pos_ + scans::PastLastLineEnd(base + buf_pos_, buf_end_ - buf_pos_);
        if (last == buf_pos_ && file_eof_) last = buf_end_;  // the last line, without a line end
        if (last > buf_pos_) {
          const std::size_t n = last - buf_pos_;
          if (!scans::CarriageReturnsEndLines(base + buf_pos_, n, last == buf_end_ && file_eof_)) {
            // ReadLine reports the line with the carriage return.
            while (ReadLine(line)) ++lines;
            return lines;
          }
          ends = scans::CountLineEnds(base + buf_pos_, n, cr);
          if (base[last - 1] != '\n') ++ends;
          lines += static_cast<int64_t>(ends);
          line_no_ += static_cast<int64_t>(ends);
          buf_pos_ = last;
          open_line = false;
        }
      }
    }
    if (file_eof_ && buf_pos_ == buf_end_) {
      if (open_line) {  // the last line, without a line end
        ++lines;
        ++line_no_;
      }
      cr_checked_ = true;  // every line before was taken by FetchLine, which checks it
      return lines;
    }
    FillBlock();
  }
}

void FreeReader::BeginRecord() {
  new_record_ = true;
  record_ended_ = false;
}

// The common case of NextToken: a value without quotes where the separator of the one before
// ended, on the line in hand. Its end is one scan for the character that ends it. False, with
// nothing read, for anything else.
inline bool FreeReader::NextPlainToken(std::string_view& token) {
  if (!have_line_ || new_record_ || record_ended_ || pos_ >= line_.size()) return false;
  const char* const s = line_.data();
  const std::size_t n = line_.size();
  const char c = s[pos_];
  if (EndsUnquoted(c) || c == '\'' || c == '"') return false;
  const std::size_t start = pos_;
  std::size_t p = scans::UnquotedEnd(s, pos_ + 1, n);
  token = std::string_view(s + start, p - start);
  while (p < n && IsBlank(s[p])) ++p;
  if (p < n && s[p] == ',') {
    ++p;
    while (p < n && IsBlank(s[p])) ++p;
  }
  pos_ = p;
  return true;
}

bool FreeReader::NextToken(std::string_view& token, bool& quoted, bool& null_value) {
  quoted = false;
  null_value = false;
  if (NextPlainToken(token)) return true;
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
  if (c == ',') {  // an empty value between two separators
    ++pos_;
    while (pos_ < n && IsBlank(s[pos_])) ++pos_;
    null_value = true;
    return true;
  }
  if (c == '/') {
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
    pos_ = scans::UnquotedEnd(s, pos_, n);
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

ReadStatus FreeReader::Fail(std::string_view token, const char* what) {
  error_ = Error(Fault::Read, name_, line_no_, what).Found(token);
  return ReadStatus::Error;
}

ReadStatus FreeReader::FailNull() {
  if (record_ended_)
    error_ =
        Error(Fault::Read, name_, line_no_, "holds a slash, which ended the row before this value").Found(slash_text_);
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
  if (null_value) return refuse_nulls_ ? FailNull() : ReadStatus::Ok;
  if (quoted || !ParseInt32(tok, value)) return Fail(tok, "is not an integer");
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(float& value) {
  // A plain decimal on the line in hand, the common value of a table: its end is known from
  // one look at its bytes, and it is always a number.
  if (have_line_ && !new_record_ && !record_ended_ && pos_ < line_.size()) {
    const char* const s = line_.data();
    const std::size_t n = line_.size();
    const std::size_t end = scans::PlainDecimalEnd(s, pos_, n);
    if (end != pos_ && (ShortPlainDecimal(s + pos_, s + end, value) ||
                        ParseFloat(std::string_view(s + pos_, end - pos_), value))) {
      pos_ = scans::PastSeparator(s, end, n);
      return ReadStatus::Ok;
    }
  }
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

ReadStatus FreeReader::NextView(std::string_view& value) {
  if (NextPlainToken(value)) return ReadStatus::Ok;
  bool quoted, null_value;
  if (!NextToken(value, quoted, null_value)) return FailEnd();
  if (null_value && refuse_nulls_) return FailNull();
  return ReadStatus::Ok;
}

ReadStatus FreeReader::Next(FieldRef field) {
  return std::visit(
      [this](auto f) {
        if constexpr (std::is_same_v<decltype(f), std::span<char>>)
          return Next(f);
        else
          return Next(*f);
      },
      field);
}

ReadStatus FreeReader::Skip() {
  std::string_view tok;
  bool quoted, null_value;
  if (!NextToken(tok, quoted, null_value)) return FailEnd();
  if (null_value && refuse_nulls_) return FailNull();
  return ReadStatus::Ok;
}

ReadStatus FreeReader::SkipNumbers(int64_t count) {
  while (count > 0) {
    // Values that follow on the line in hand, as NextToken would take them: blanks, a plain
    // decimal, then the separator. Anything else (a new line to fetch, a null value, a slash,
    // a quote, an exponent, a name such as NaN, a long run of digits) is left to Next.
    if (have_line_ && !new_record_ && !record_ended_) {
      const char* const s = line_.data();
      const std::size_t n = line_.size();
      std::size_t p = pos_;
      while (p < n && IsBlank(s[p])) ++p;
      while (count > 0 && p < n) {
        if (scans::kBlockScan && count > 1 && n - p >= 64) {
          // Many values: the block scan. It takes nothing only where the value at p is not a
          // plain decimal.
          const std::size_t q = scans::PassPlainDecimals(s, p, n, count);
          if (q == p) break;
          p = q;
          continue;
        }
        // One value, or the last bytes of the line: taken here, without the call.
        const std::size_t next = scans::PastPlainDecimal(s, p, n);
        if (next == p) break;
        p = next;
        --count;
      }
      pos_ = p;
      if (count == 0) break;
    }
    float value;
    const ReadStatus status = Next(value);
    if (status != ReadStatus::Ok) return status;
    --count;
  }
  return ReadStatus::Ok;
}

void FreeReader::StopOnError() const { throw error_; }

}  // namespace mola
