// The plain reference that bench/bsn_scale.sh holds make_MOLA_bsn against: the same work on a
// well-formed table, written the straightforward way. It reads data/GeoData.txt (tab- or
// blank-separated, one std::from_chars per cell), marks the subbasins that drain to the
// table's outlets (maindown -9999), writes basin/inBasin.xyz and basin/localGeoData.txt, and,
// without --no-trace, the search trace basin/junk_GeoData.txt, every number with
// std::to_chars. These are the files whose size grows with the table; their bytes equal
// make_MOLA_bsn's (answers "y" and wetland 1, no change_receiving_sws.txt). The small files
// (new_GeoData.txt and the templates) and the console are left out, so the comparison leans
// against make_MOLA_bsn. No error handling beyond a message and exit status 1.
//
//   bsn_reference [--no-trace]        in the working folder
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "bsn_reference: %s\n", what.c_str());
  std::exit(1);
}

std::string ReadWhole(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) Die(std::string("cannot open ") + name);
  std::string text(std::filesystem::file_size(name), '\0');
  if (std::fread(text.data(), 1, text.size(), f) != text.size()) Die(std::string("cannot read ") + name);
  std::fclose(f);
  return text;
}

// Output in blocks: numbers go straight into the block with std::to_chars.
class Writer {
 public:
  explicit Writer(const char* name) : f_(std::fopen(name, "wb")) {
    if (!f_) Die(std::string("cannot create ") + name);
  }
  ~Writer() {
    Flush();
    if (std::fclose(f_) != 0) Die("close failed");
  }
  void Room() {
    if (end_ - p_ < 256) Flush();
  }
  void Text(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void Char(char c) { *p_++ = c; }
  template <class T>
  void Number(T v) {  // " v": an integer, or a float as its shortest text
    *p_++ = ' ';
    p_ = std::to_chars(p_, end_, v).ptr;
  }
  void Fixed(float v, int w, int d) {  // Fw.d (Iw for d == 0 and an int)
    char buf[64];
    char* e = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d).ptr;
    if (d == 0) *e++ = '.';
    Right(buf, e, w);
  }
  void Int(int32_t v, int w) {
    char buf[16];
    Right(buf, std::to_chars(buf, buf + sizeof buf, v).ptr, w);
  }

 private:
  void Right(const char* b, const char* e, int w) {
    std::size_t len = static_cast<std::size_t>(e - b);
    if (len > static_cast<std::size_t>(w) && b[0] == '0' && b[1] == '.') ++b, --len;  // no leading 0
    for (std::size_t i = len; i < static_cast<std::size_t>(w); ++i) *p_++ = ' ';
    std::memcpy(p_, b, len);
    p_ += len;
  }
  void Flush() {
    const std::size_t n = static_cast<std::size_t>(p_ - buf_.data());
    if (n && std::fwrite(buf_.data(), 1, n, f_) != n) Die("write failed");
    p_ = buf_.data();
  }
  std::FILE* f_;
  std::vector<char> buf_ = std::vector<char>(1 << 20);
  char* p_ = buf_.data();
  char* end_ = buf_.data() + buf_.size();
};

// The named columns in the order of a localGeoData.txt line, with their fields.
struct Named {
  const char* name;
  bool integer;
  int w, d;
  bool optional;
};
constexpr Named kNamed[] = {
    {"subid", true, 10, 0, false},     {"maindown", true, 10, 0, false},  {"area", false, 12, 0, false},
    {"longitude", false, 12, 5, false}, {"latitude", false, 12, 5, false}, {"lakedataid", true, 10, 0, true},
    {"ilregion", true, 10, 0, true},   {"olregion", true, 10, 0, true},   {"elev_mean", false, 12, 3, false},
    {"slope_mean", false, 12, 3, false}, {"lake_depth", false, 12, 3, true}, {"rivlen", false, 12, 3, false},
};
constexpr int kNamedCount = sizeof kNamed / sizeof kNamed[0];

inline bool IsSep(char c) { return c == '\t' || c == ' '; }

}  // namespace

int main(int argc, char** argv) {
  const bool trace = !(argc > 1 && std::strcmp(argv[1], "--no-trace") == 0);
  const std::string text = ReadWhole("data/GeoData.txt");
  const char* p = text.data();
  const char* const end = p + text.size();

  // Header: the column names.
  std::vector<std::string_view> names;
  const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  if (!eol) Die("no header");
  for (const char* q = p; q < eol;) {
    while (q < eol && (IsSep(*q) || *q == '\r')) ++q;
    const char* b = q;
    while (q < eol && !IsSep(*q) && *q != '\r') ++q;
    if (q > b) names.emplace_back(b, static_cast<std::size_t>(q - b));
  }
  p = eol + 1;
  const int ncol = static_cast<int>(names.size());
  int islc1 = -1;
  for (int j = 0; j < ncol && islc1 < 0; ++j)
    if (names[static_cast<std::size_t>(j)].starts_with("SLC_1")) islc1 = j;
  if (islc1 < 0) Die("no SLC_1 column");
  const int nslc = ncol - islc1;
  // Column j stores into named column target[j] (-1: not kept); a later column of a name wins.
  std::vector<int> target(static_cast<std::size_t>(islc1), -1);
  for (int j = 0; j < islc1; ++j)
    for (int c = 0; c < kNamedCount; ++c)
      if (names[static_cast<std::size_t>(j)] == kNamed[c].name) target[static_cast<std::size_t>(j)] = c;

  // Rows: one from_chars per cell.
  std::vector<int32_t> ints[kNamedCount];
  std::vector<float> reals[kNamedCount];
  std::vector<float> slc;
  int32_t rows = 0;
  for (const char* q = p; q < end; ++q) rows += *q == '\n';
  for (int c = 0; c < kNamedCount; ++c) {
    if (kNamed[c].integer)
      ints[c].assign(static_cast<std::size_t>(rows), -999);
    else
      reals[c].assign(static_cast<std::size_t>(rows), kNamed[c].optional ? -999.0f : 0.0f);
  }
  slc.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(nslc), 0.0f);
  int32_t n = 0;
  while (p < end) {
    while (p < end && IsSep(*p)) ++p;
    if (p < end && (*p == '\n' || *p == '\r')) {  // a blank line
      p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      p = p ? p + 1 : end;
      continue;
    }
    if (p >= end) break;
    float* srow = slc.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(nslc);
    for (int j = 0; j < ncol; ++j) {
      while (p < end && IsSep(*p)) ++p;
      const char* b = p;
      while (p < end && !IsSep(*p) && *p != '\n' && *p != '\r') ++p;
      std::from_chars_result r{};
      if (j >= islc1) {
        r = std::from_chars(b, p, srow[j - islc1]);
      } else if (const int c = target[static_cast<std::size_t>(j)]; c >= 0) {
        r = kNamed[c].integer ? std::from_chars(b, p, ints[c][static_cast<std::size_t>(n)])
                              : std::from_chars(b, p, reals[c][static_cast<std::size_t>(n)]);
      } else {
        continue;
      }
      if (r.ec != std::errc() || r.ptr != p) Die("row " + std::to_string(n + 1) + ": not a number");
    }
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    p = p ? p + 1 : end;
    ++n;
  }
  rows = n;

  // The basin: every row that drains to an outlet, marked in one downward sweep (each row
  // is listed before the row it drains into).
  const std::vector<int32_t>& subid = ints[0];
  const std::vector<int32_t>& maindown = ints[1];
  int32_t last_outlet = -1;
  std::vector<int32_t> outlets;
  for (int32_t i = 0; i < rows; ++i)
    if (maindown[static_cast<std::size_t>(i)] == -9999) outlets.push_back(i), last_outlet = i;
  if (last_outlet < 0) Die("no outlet");
  std::vector<char> in(static_cast<std::size_t>(rows), 0);
  for (int32_t o : outlets) in[static_cast<std::size_t>(o)] = 1;
  std::unordered_map<int32_t, std::vector<int32_t>> draining;
  for (int32_t k = 0; k <= last_outlet; ++k) draining[maindown[static_cast<std::size_t>(k)]].push_back(k);
  for (int32_t i = last_outlet; i >= 0; --i) {
    if (!in[static_cast<std::size_t>(i)]) continue;
    auto it = draining.find(subid[static_cast<std::size_t>(i)]);
    if (it == draining.end()) continue;
    for (int32_t k : it->second) in[static_cast<std::size_t>(k)] = 1;
    it->second.clear();
  }

  // basin/inBasin.xyz and basin/localGeoData.txt.
  std::vector<int32_t> bsub, bdown;
  {
    Writer xyz("basin/inBasin.xyz");
    Writer geo("basin/localGeoData.txt");
    for (int32_t i = 0; i < rows; ++i) {
      const auto r = static_cast<std::size_t>(i);
      if (!in[r]) continue;
      xyz.Room();
      xyz.Number(reals[3][r]);
      xyz.Number(reals[4][r]);
      xyz.Number(subid[r]);
      xyz.Number(maindown[r]);
      xyz.Number(i + 1);
      xyz.Char('\n');
      geo.Room();
      for (int c = 0; c < kNamedCount; ++c) {
        if (kNamed[c].integer)
          geo.Int(ints[c][r], kNamed[c].w);
        else
          geo.Fixed(reals[c][r], kNamed[c].w, kNamed[c].d);
        geo.Room();
      }
      const float* srow = slc.data() + r * static_cast<std::size_t>(nslc);
      for (int k = 0; k < nslc; ++k) {
        geo.Fixed(srow[k], 12, 8);
        geo.Room();
      }
      geo.Char('\n');
      bsub.push_back(subid[r]);
      bdown.push_back(maindown[r] == -9999 ? -999 : maindown[r]);  // each outlet receives -999
    }
  }
  if (!trace) return 0;

  // basin/junk_GeoData.txt: for each in-basin subbasin, every later candidate of the
  // downstream search, the matches, and the result.
  const auto naa = static_cast<int32_t>(bsub.size());
  std::unordered_map<int32_t, int32_t> last_row;
  for (int32_t k = 1; k <= naa; ++k) last_row[bsub[static_cast<std::size_t>(k - 1)]] = k;
  Writer junk("basin/junk_GeoData.txt");
  char prefix[64];
  for (int32_t i = 1; i <= naa; ++i) {
    const int32_t down = bdown[static_cast<std::size_t>(i - 1)];
    int32_t next = 0;
    if (down < 0) {
      next = bsub[static_cast<std::size_t>(naa - 1)] == down ? naa : naa + 1;
    } else if (auto it = last_row.find(down); it != last_row.end() && it->second >= i) {
      next = it->second;
    }
    if (next == 0) next = i + 1;
    char* e = prefix;
    std::memcpy(e, " n = ", 5), e += 5;
    e = std::to_chars(e, prefix + sizeof prefix, i).ptr;
    std::memcpy(e, "  i=  ", 6), e += 6;
    e = std::to_chars(e, prefix + sizeof prefix, i).ptr;
    const std::string_view head(prefix, static_cast<std::size_t>(e - prefix));
    junk.Room();
    junk.Text(head);
    junk.Char('\n');
    std::memcpy(e, "  k =", 5), e += 5;
    const std::string_view candidate(prefix, static_cast<std::size_t>(e - prefix));
    for (int32_t k = i; k <= naa; ++k) {
      junk.Room();
      junk.Text(candidate);
      junk.Number(k);
      junk.Char('\n');
      if (bsub[static_cast<std::size_t>(k - 1)] == down) {
        junk.Number(k - i + 1);
        junk.Number(bsub[static_cast<std::size_t>(k - 1)]);
        junk.Number(down);
        junk.Char('\n');
      }
    }
    junk.Room();
    junk.Number(i);
    junk.Number(next);
    junk.Number(bsub[static_cast<std::size_t>(i - 1)]);
    junk.Number(down);
    junk.Number(naa - i + 1);
    junk.Text("\n #####\n");
  }
  return 0;
}
