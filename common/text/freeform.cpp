#include "text/freeform.h"

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/EF_ParseUtilities.h"
#include "system/native_file.h"
#include "system/paths.h"

namespace mola {

namespace {

// Reads go straight into a block of this size (less for a smaller file); a longer line
// grows it.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kSmallestBlock = 4096;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool EndsUnquoted(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal of at most this many digits lies between 1e-30 and 1e30 (or is 0), well
// inside the range of a float.
constexpr std::size_t kPlainDigits = 30;

// Eight bytes at a time: a mask with the high bit of each byte that is a digit, or that is
// `c`. Exact for every byte value (no borrow crosses from one byte to the next).
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
inline uint64_t DigitBytes(uint64_t w) {
  const uint64_t from_zero = (w | kHighBits) - kOnes * '0';        // high bit: byte & 0x7f >= '0'
  const uint64_t past_nine = (w | kHighBits) - kOnes * ('9' + 1);  // high bit: byte & 0x7f > '9'
  return from_zero & ~past_nine & ~w & kHighBits;
}
inline uint64_t BytesEqual(uint64_t w, char c) {
  const uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The end of the plain decimal that starts at s[p] (an optional sign, digits with at most one
// point, at least one digit and at most kPlainDigits, ended by a blank, a tab, a comma, a
// slash or the end of the line), or p when the value there is anything else. Every plain
// decimal is a number that ParseFloat takes.
inline std::size_t PlainDecimalEnd(const char* s, std::size_t p, std::size_t n) {
  const std::size_t b = p + (s[p] == '+' || s[p] == '-' ? 1 : 0);
  if constexpr (std::endian::native == std::endian::little) {
    // A value of up to seven characters after its sign, read as one word.
    if (n - b >= 8) {
      uint64_t w;
      std::memcpy(&w, s + b, 8);
      const uint64_t digits = DigitBytes(w);
      const uint64_t points = BytesEqual(w, '.');
      const uint64_t others = ~(digits | points) & kHighBits;
      if (others != 0) {
        const int len = std::countr_zero(others) / 8;
        const uint64_t within = (uint64_t{1} << (8 * len)) - 1;
        const uint64_t point = points & within;
        if ((digits & within) == 0 || (point & (point - 1)) != 0 || !EndsUnquoted(s[b + len])) return p;
        return b + static_cast<std::size_t>(len);
      }
    }
  }
  std::size_t q = b, digits = 0;
  for (; q < n && IsDigit(s[q]); ++q) ++digits;
  if (q < n && s[q] == '.')
    for (++q; q < n && IsDigit(s[q]); ++q) ++digits;
  if (digits == 0 || digits > kPlainDigits || (q < n && !EndsUnquoted(s[q]))) return p;
  return q;
}

// The plain decimal at s[p] and the separator after it, as NextToken takes them: where the
// next value starts, or p when the value there is not a plain decimal.
inline std::size_t PastPlainDecimal(const char* s, std::size_t p, std::size_t n) {
  const std::size_t end = PlainDecimalEnd(s, p, n);
  if (end == p) return p;
  p = end;
  while (p < n && IsBlank(s[p])) ++p;
  if (p < n && s[p] == ',') {
    ++p;
    while (p < n && IsBlank(s[p])) ++p;
  }
  return p;
}

#if defined(__SSE2__) || defined(_M_X64)
constexpr bool kBlockScan = true;

// Bits of a 64-bit mask, counted without a library call (the popcnt instruction is not part
// of the baseline instruction set).
inline int CountBits(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// The bytes of a 64-byte block by kind, one bit per byte (byte i to bit i). Commas and signs
// are found only in blocks that hold any (most blocks of a table do not).
struct ByteKinds {
  uint64_t separator = 0, comma = 0, digit = 0, point = 0, sign = 0;
};

// Digits: a byte plus 0x80 - '0' lies below -118 (as a signed byte) exactly when it is one.
constexpr char kDigitShift = static_cast<char>(0x80 - '0');
constexpr char kPastDigits = -118;

// Sixteen bytes at a time, with the baseline instructions.
struct BaselineScan {
  static ByteKinds Kinds(const char* s) {
    ByteKinds b;
    const __m128i blank_c = _mm_set1_epi8(' '), tab_c = _mm_set1_epi8('\t'), comma_c = _mm_set1_epi8(',');
    const __m128i point_c = _mm_set1_epi8('.'), plus_c = _mm_set1_epi8('+'), minus_c = _mm_set1_epi8('-');
    const __m128i shift = _mm_set1_epi8(kDigitShift), past = _mm_set1_epi8(kPastDigits);
    __m128i rare = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
      const __m128i is_comma = _mm_cmpeq_epi8(v, comma_c);
      const __m128i is_separator =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank_c), _mm_cmpeq_epi8(v, tab_c)), is_comma);
      const __m128i is_digit = _mm_cmpgt_epi8(past, _mm_add_epi8(v, shift));
      const __m128i is_sign = _mm_or_si128(_mm_cmpeq_epi8(v, plus_c), _mm_cmpeq_epi8(v, minus_c));
      rare = _mm_or_si128(rare, _mm_or_si128(is_comma, is_sign));
      const int at = 16 * k;
      b.separator |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_separator))) << at;
      b.digit |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_digit))) << at;
      b.point |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, point_c)))) << at;
    }
    if (_mm_movemask_epi8(rare) != 0) {
      for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
        const __m128i is_sign = _mm_or_si128(_mm_cmpeq_epi8(v, plus_c), _mm_cmpeq_epi8(v, minus_c));
        const int at = 16 * k;
        b.comma |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma_c)))) << at;
        b.sign |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(is_sign))) << at;
      }
    }
    return b;
  }
  static int Count(uint64_t x) { return CountBits(x); }
};

#if defined(__GNUC__) && defined(__x86_64__)
// Thirty-two bytes at a time with AVX2, chosen at run time where the processor has it.
#define MOLA_WIDE_SCAN 1
#define MOLA_WIDE_TARGET __attribute__((target("avx2,popcnt")))
struct WideScan {
  // The high bits of the bytes of two vectors, one bit per byte.
  MOLA_WIDE_TARGET static uint64_t mask(__m256i low, __m256i high) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
  }
  MOLA_WIDE_TARGET static ByteKinds Kinds(const char* s) {
    // A byte is one of a set whose members differ in their low four bits when it equals the
    // member that has its low four bits (a table lookup by them; bytes of 128 and above look
    // up 0, which no such byte equals, and 0x80 stands where no member is).
    constexpr char x = static_cast<char>(0x80);
    const __m256i separators = _mm256_setr_epi8(' ', x, x, x, x, x, x, x, x, '\t', x, x, ',', x, x, x, ' ', x, x, x, x,
                                                x, x, x, x, '\t', x, x, ',', x, x, x);
    const __m256i rare_set = _mm256_setr_epi8(x, x, x, x, x, x, x, x, x, x, x, '+', ',', '-', x, x, x, x, x, x, x, x, x,
                                              x, x, x, x, '+', ',', '-', x, x);
    const __m256i point_c = _mm256_set1_epi8('.');
    const __m256i shift = _mm256_set1_epi8(kDigitShift), past = _mm256_set1_epi8(kPastDigits);
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    ByteKinds b;
    b.separator = mask(_mm256_cmpeq_epi8(v0, _mm256_shuffle_epi8(separators, v0)),
                       _mm256_cmpeq_epi8(v1, _mm256_shuffle_epi8(separators, v1)));
    b.digit =
        mask(_mm256_cmpgt_epi8(past, _mm256_add_epi8(v0, shift)), _mm256_cmpgt_epi8(past, _mm256_add_epi8(v1, shift)));
    b.point = mask(_mm256_cmpeq_epi8(v0, point_c), _mm256_cmpeq_epi8(v1, point_c));
    const __m256i rare = _mm256_or_si256(_mm256_cmpeq_epi8(v0, _mm256_shuffle_epi8(rare_set, v0)),
                                         _mm256_cmpeq_epi8(v1, _mm256_shuffle_epi8(rare_set, v1)));
    if (!_mm256_testz_si256(rare, rare)) {
      const __m256i comma_c = _mm256_set1_epi8(','), plus_c = _mm256_set1_epi8('+'), minus_c = _mm256_set1_epi8('-');
      b.comma = mask(_mm256_cmpeq_epi8(v0, comma_c), _mm256_cmpeq_epi8(v1, comma_c));
      b.sign = mask(_mm256_or_si256(_mm256_cmpeq_epi8(v0, plus_c), _mm256_cmpeq_epi8(v0, minus_c)),
                    _mm256_or_si256(_mm256_cmpeq_epi8(v1, plus_c), _mm256_cmpeq_epi8(v1, minus_c)));
    }
    return b;
  }
  MOLA_WIDE_TARGET static int Count(uint64_t x) { return __builtin_popcountll(x); }
};
#endif

// The first characters of runs of at least 31 value characters within the block.
inline uint64_t LongRuns(uint64_t value) {
  uint64_t runs = value & (value >> 1);  // two characters of values from the bit on
  runs &= runs >> 2;                     // four
  runs &= runs >> 4;                     // eight
  runs &= runs >> 8;                     // sixteen
  runs &= runs >> 15;                    // thirty-one
  return runs;
}

// Whole plain decimals at the start of the 64 bytes at s, which start with a value, as
// NextToken would take them with their separators: at most `most` values, up to the last
// value that starts in the block (that one may run on) or that holds a character other than
// digits, points, signs, blanks, tabs and commas. Returns the bytes they take, 0 when there
// is none or any of them is not a plain decimal of at most 30 characters (the caller then
// takes the values one by one), and their number in `taken`.
template <class Scan>
inline std::size_t PlainDecimalsOfBlock(const char* s, int64_t most, int64_t& taken) {
  const ByteKinds b = Scan::Kinds(s);
  const uint64_t separator = b.separator, comma = b.comma, digit = b.digit, point = b.point, sign = b.sign;
  const uint64_t value = ~separator;  // characters of values
  if ((value & 1) == 0) return 0;
  const uint64_t starts = value & ~(value << 1);
  const uint64_t other = value & ~(digit | point | sign);
  // Values are taken up to `end`, the start of the last value in the block or of the value
  // that holds the first other character; the values before it end in the block.
  const uint64_t candidates = other == 0 ? starts : starts & ((uint64_t{2} << std::countr_zero(other)) - 1);
  int end = 63 - std::countl_zero(candidates);
  uint64_t before = (uint64_t{1} << end) - 1;
  int64_t values = Scan::Count(starts & before);
  if (values > most) {
    uint64_t rest = starts;
    for (int64_t i = 0; i < most; ++i) rest &= rest - 1;
    end = std::countr_zero(rest);
    before = (uint64_t{1} << end) - 1;
    values = most;
  }
  if (end == 0) return 0;
  // A carry added at a bit runs through the ones above it. Added to the characters of values
  // at their points (to the separators at their commas), it stays in a value (a separator)
  // only where a second point (comma) stops it. Added at the starts of values to their
  // characters that are not digits, it reaches the separator after a value without a digit.
  const uint64_t runs = LongRuns(value);
  const bool plain = (sign & ~starts & before) == 0 &&                                      // a sign only first
                     ((value + point) & point & before) == 0 &&                             // one point at most
                     (((value & ~digit) + (starts & before)) & separator & before) == 0 &&  // a digit at least
                     ((separator + comma) & comma & before) == 0 &&                         // one comma between
                     (runs & before) == 0;                                                  // 30 characters at most
  if (!plain) return 0;
  taken = values;
  return static_cast<std::size_t>(end);
}
#else
constexpr bool kBlockScan = false;
struct BaselineScan {};
template <class Scan>
inline std::size_t PlainDecimalsOfBlock(const char*, int64_t, int64_t&) {
  return 0;
}
#endif

// Passes over the plain decimals that follow on the line s[0, n) from s[p], which is not a
// blank, with their separators, as NextToken would take them: at most `count` of them, which
// is lowered by their number. Returns where the next value starts; it stops before anything
// that is not a plain decimal.
template <class Scan>
inline std::size_t PassPlainDecimals(const char* s, std::size_t p, std::size_t n, int64_t& count) {
  while (count > 0 && p < n) {
    if (kBlockScan && count > 1 && n - p >= 64) {
      int64_t taken = 0;
      if (const std::size_t used = PlainDecimalsOfBlock<Scan>(s + p, count, taken)) {
        p += used;
        count -= taken;
        continue;
      }
    }
    const std::size_t next = PastPlainDecimal(s, p, n);
    if (next == p) break;
    p = next;
    --count;
  }
  return p;
}

using PassFn = std::size_t (*)(const char*, std::size_t, std::size_t, int64_t&);

std::size_t PassBaseline(const char* s, std::size_t p, std::size_t n, int64_t& count) {
  return PassPlainDecimals<BaselineScan>(s, p, n, count);
}

#ifdef MOLA_WIDE_SCAN
// Everything it calls is compiled into it, with the wider instructions.
MOLA_WIDE_TARGET __attribute__((flatten)) std::size_t PassWide(const char* s, std::size_t p, std::size_t n,
                                                               int64_t& count) {
  return PassPlainDecimals<WideScan>(s, p, n, count);
}
#endif

PassFn ChoosePass(bool wide) {
#ifdef MOLA_WIDE_SCAN
  __builtin_cpu_init();  // may run before the constructors that set up the processor's features
  if (wide && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return PassWide;
#else
  (void)wide;
#endif
  return PassBaseline;
}

// The scan SkipNumbers uses, chosen once.
PassFn& PassInUse() {
  static PassFn pass = ChoosePass(true);
  return pass;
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

namespace {

// Line ends in [s, s + n); `cr` is set when a byte there is a carriage return, so that one
// pass both counts the lines and tells whether they need the closer look.
using CountFn = std::size_t (*)(const char*, std::size_t, bool&);

std::size_t CountLineEndsBaseline(const char* s, std::size_t n, bool& cr) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // Per byte lane, a counter that each 16-byte step raises by one where the byte is a line
  // end; summed before it can wrap.
  const __m128i nl = _mm_set1_epi8('\n'), cr_c = _mm_set1_epi8('\r');
  __m128i crs = _mm_setzero_si128();
  while (n - i >= 16) {
    __m128i lanes = _mm_setzero_si128();
    const std::size_t steps = std::min<std::size_t>((n - i) / 16, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, nl));
      crs = _mm_or_si128(crs, _mm_cmpeq_epi8(v, cr_c));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  if (_mm_movemask_epi8(crs) != 0) cr = true;
#endif
  for (; i < n; ++i) {
    count += s[i] == '\n' ? 1 : 0;
    if (s[i] == '\r') cr = true;
  }
  return count;
}

#ifdef MOLA_WIDE_SCAN
// The same, thirty-two bytes a step.
MOLA_WIDE_TARGET std::size_t CountLineEndsWide(const char* s, std::size_t n, bool& cr) {
  std::size_t count = 0, i = 0;
  const __m256i nl = _mm256_set1_epi8('\n'), cr_c = _mm256_set1_epi8('\r');
  __m256i crs = _mm256_setzero_si256();
  while (n - i >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    const std::size_t steps = std::min<std::size_t>((n - i) / 32, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(v, nl));
      crs = _mm256_or_si256(crs, _mm256_cmpeq_epi8(v, cr_c));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  if (!_mm256_testz_si256(crs, crs)) cr = true;
  for (; i < n; ++i) {
    count += s[i] == '\n' ? 1 : 0;
    if (s[i] == '\r') cr = true;
  }
  return count;
}
#endif

CountFn ChooseCount(bool wide) {
#ifdef MOLA_WIDE_SCAN
  __builtin_cpu_init();
  if (wide && __builtin_cpu_supports("avx2")) return CountLineEndsWide;
#else
  (void)wide;
#endif
  return CountLineEndsBaseline;
}

// The count CountLines uses, chosen once.
CountFn& CountInUse() {
  static CountFn count = ChooseCount(true);
  return count;
}

// The position just past the last line end in [s, s + n), or 0 when there is none.
std::size_t PastLastLineEnd(const char* s, std::size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i nl = _mm_set1_epi8('\n');
  for (; n >= 16; n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))))
      return n - 16 + static_cast<std::size_t>(std::bit_width(mask));
  }
#endif
  for (; n > 0; --n)
    if (s[n - 1] == '\n') return n;
  return 0;
}

// Whether each carriage return in [s, s + n) stands in a run of them just before a line end
// (or, with `at_end`, before the end of the input), as ReadLine takes it off.
bool CarriageReturnsEndLines(const char* s, std::size_t n, bool at_end) {
  const char* const end = s + n;
  for (const char* p = static_cast<const char*>(std::memchr(s, '\r', n)); p != nullptr;
       p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))) {
    while (p != end && *p == '\r') ++p;
    if (p == end) return at_end;
    if (*p != '\n') return false;
  }
  return true;
}

}  // namespace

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
      std::size_t ends = CountInUse()(base + buf_pos_, buf_end_ - buf_pos_, cr);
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
        std::size_t last = buf_pos_ + PastLastLineEnd(base + buf_pos_, buf_end_ - buf_pos_);
        if (last == buf_pos_ && file_eof_) last = buf_end_;  // the last line, without a line end
        if (last > buf_pos_) {
          const std::size_t n = last - buf_pos_;
          if (!CarriageReturnsEndLines(base + buf_pos_, n, last == buf_end_ && file_eof_)) {
            // ReadLine reports the line with the carriage return.
            while (ReadLine(line)) ++lines;
            return lines;
          }
          ends = CountInUse()(base + buf_pos_, n, cr);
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

namespace {

#if defined(__SSE2__) || defined(_M_X64)
// The end of the text without quotes that runs on from s[p]: the first blank, tab, comma or
// slash at or after p, or n. Sixteen bytes at a time while the line holds them.
inline std::size_t UnquotedEnd(const char* s, std::size_t p, std::size_t n) {
  const __m128i blank_c = _mm_set1_epi8(' '), tab_c = _mm_set1_epi8('\t');
  const __m128i comma_c = _mm_set1_epi8(','), slash_c = _mm_set1_epi8('/');
  for (; n - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank_c), _mm_cmpeq_epi8(v, tab_c)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, comma_c), _mm_cmpeq_epi8(v, slash_c)));
    if (const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(ends)))
      return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
  while (p < n && !EndsUnquoted(s[p])) ++p;
  return p;
}
#else
inline std::size_t UnquotedEnd(const char* s, std::size_t p, std::size_t n) {
  while (p < n && !EndsUnquoted(s[p])) ++p;
  return p;
}
#endif

}  // namespace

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
  std::size_t p = UnquotedEnd(s, pos_ + 1, n);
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
    pos_ = UnquotedEnd(s, pos_, n);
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
        if (kBlockScan && count > 1 && n - p >= 64) {
          // Many values: the block scan. It takes nothing only where the value at p is not a
          // plain decimal.
          const std::size_t q = PassInUse()(s, p, n, count);
          if (q == p) break;
          p = q;
          continue;
        }
        // One value, or the last bytes of the line: taken here, without the call.
        const std::size_t next = PastPlainDecimal(s, p, n);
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

bool testing::UseWideScan(bool use) {
  PassInUse() = ChoosePass(use);
  CountInUse() = ChooseCount(use);
  return PassInUse() != PassBaseline;
}

void AppendFreeItem(std::string& out, std::string_view text) {
  out.push_back(' ');
  out.append(text);
}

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

void AppendFreeItem(std::string& out, bool value) { out.append(value ? " T" : " F"); }

void AppendFreeItem(std::string& out, int64_t value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.push_back(' ');
  out.append(buf, r.ptr);
}

}  // namespace mola
