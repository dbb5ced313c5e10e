// The plain reference that bench/bsn_scale.sh holds make_MOLA_bsn against: the same work on a
// well-formed table, written the straightforward way. It reads data/GeoData.txt (tab- or
// blank-separated, one std::from_chars per cell), marks the subbasins that drain to the
// table's outlets (maindown -9999), writes basin/inBasin.xyz and basin/localGeoData.txt, and,
// without --no-trace, the search trace basin/junk_GeoData.txt, every number with
// std::to_chars. These are the files whose size grows with the table; their bytes equal
// make_MOLA_bsn's (answers "y" and wetland 1, no change_receiving_sws.txt). The small files
// (new_GeoData.txt and the templates) and the console are left out, so the comparison leans
// against make_MOLA_bsn. No error handling beyond a message and exit status 1. Built with the
// bench preset's flags, as the program it is held against (bench/CMakeLists.txt).
//
//   build/bench/bench/bsn_reference [--no-trace]        in the working folder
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

// The table as read: for each named column its values (ints for an integer column, reals for
// a real one; a column the table lacks keeps its default), and the class fractions row by row.
struct Table {
  int32_t rows = 0;
  int nslc = 0;
  std::vector<int32_t> ints[kNamedCount];
  std::vector<float> reals[kNamedCount];
  std::vector<float> slc;
};

// What the header says of the columns: how many, the first class column (the first named
// SLC_1...), and the named column each column before it stores into (-1: not kept; a later
// column of a name wins).
struct Columns {
  int ncol = 0;
  int islc1 = -1;
  std::vector<int> target;
};

// Reads the header line at `p` and moves `p` past it.
Columns ReadHeader(const char*& p, const char* end) {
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
  Columns c;
  c.ncol = static_cast<int>(names.size());
  for (int j = 0; j < c.ncol && c.islc1 < 0; ++j)
    if (names[static_cast<std::size_t>(j)].starts_with("SLC_1")) c.islc1 = j;
  if (c.islc1 < 0) Die("no SLC_1 column");
  c.target.assign(static_cast<std::size_t>(c.islc1), -1);
  for (int j = 0; j < c.islc1; ++j)
    for (int k = 0; k < kNamedCount; ++k)
      if (names[static_cast<std::size_t>(j)] == kNamed[k].name) c.target[static_cast<std::size_t>(j)] = k;
  return c;
}

// Sizes the tables for the lines from `p` on, each column with its default.
void SizeTable(Table& t, const Columns& c, const char* p, const char* end) {
  for (const char* q = p; q < end; ++q) t.rows += *q == '\n';
  t.nslc = c.ncol - c.islc1;
  for (int k = 0; k < kNamedCount; ++k) {
    if (kNamed[k].integer)
      t.ints[k].assign(static_cast<std::size_t>(t.rows), -999);
    else
      t.reals[k].assign(static_cast<std::size_t>(t.rows), kNamed[k].optional ? -999.0f : 0.0f);
  }
  t.slc.assign(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.nslc), 0.0f);
}

// Reads the rows from `p` on, one std::from_chars per cell kept; blank lines are passed over.
void ReadRows(Table& t, const Columns& c, const char* p, const char* end) {
  int32_t n = 0;
  while (p < end) {
    while (p < end && IsSep(*p)) ++p;
    if (p < end && (*p == '\n' || *p == '\r')) {  // a blank line
      p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      p = p ? p + 1 : end;
      continue;
    }
    if (p >= end) break;
    float* srow = t.slc.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(t.nslc);
    for (int j = 0; j < c.ncol; ++j) {
      while (p < end && IsSep(*p)) ++p;
      const char* b = p;
      while (p < end && !IsSep(*p) && *p != '\n' && *p != '\r') ++p;
      std::from_chars_result r{};
      if (j >= c.islc1) {
        r = std::from_chars(b, p, srow[j - c.islc1]);
      } else if (const int k = c.target[static_cast<std::size_t>(j)]; k >= 0) {
        r = kNamed[k].integer ? std::from_chars(b, p, t.ints[k][static_cast<std::size_t>(n)])
                              : std::from_chars(b, p, t.reals[k][static_cast<std::size_t>(n)]);
      } else {
        continue;
      }
      if (r.ec != std::errc() || r.ptr != p) Die("row " + std::to_string(n + 1) + ": not a number");
    }
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    p = p ? p + 1 : end;
    ++n;
  }
  t.rows = n;
}

// data/GeoData.txt, whole in `text`: the header, then the rows.
Table ReadTable(const std::string& text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const Columns columns = ReadHeader(p, end);
  Table t;
  SizeTable(t, columns, p, end);
  ReadRows(t, columns, p, end);
  return t;
}

// The basin: every row that drains to an outlet (maindown -9999), marked in one downward
// sweep (each row is listed before the row it drains into).
std::vector<char> MarkBasin(const Table& t) {
  const std::vector<int32_t>& subid = t.ints[0];
  const std::vector<int32_t>& maindown = t.ints[1];
  int32_t last_outlet = -1;
  std::vector<int32_t> outlets;
  for (int32_t i = 0; i < t.rows; ++i)
    if (maindown[static_cast<std::size_t>(i)] == -9999) outlets.push_back(i), last_outlet = i;
  if (last_outlet < 0) Die("no outlet");
  std::vector<char> in(static_cast<std::size_t>(t.rows), 0);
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
  return in;
}

// The in-basin subbasins in table order, as the read-back of the subset gives them: subid and
// receiving subid (each outlet receives -999).
struct Basin {
  std::vector<int32_t> subid, down;
};

// basin/inBasin.xyz and basin/localGeoData.txt of the rows marked `in`.
Basin WriteSubset(const Table& t, const std::vector<char>& in) {
  const std::vector<int32_t>& subid = t.ints[0];
  const std::vector<int32_t>& maindown = t.ints[1];
  Basin b;
  Writer xyz("basin/inBasin.xyz");
  Writer geo("basin/localGeoData.txt");
  for (int32_t i = 0; i < t.rows; ++i) {
    const auto r = static_cast<std::size_t>(i);
    if (!in[r]) continue;
    xyz.Room();
    xyz.Number(t.reals[3][r]);
    xyz.Number(t.reals[4][r]);
    xyz.Number(subid[r]);
    xyz.Number(maindown[r]);
    xyz.Number(i + 1);
    xyz.Char('\n');
    geo.Room();
    for (int k = 0; k < kNamedCount; ++k) {
      if (kNamed[k].integer)
        geo.Int(t.ints[k][r], kNamed[k].w);
      else
        geo.Fixed(t.reals[k][r], kNamed[k].w, kNamed[k].d);
      geo.Room();
    }
    const float* srow = t.slc.data() + r * static_cast<std::size_t>(t.nslc);
    for (int k = 0; k < t.nslc; ++k) {
      geo.Fixed(srow[k], 12, 8);
      geo.Room();
    }
    geo.Char('\n');
    b.subid.push_back(subid[r]);
    b.down.push_back(maindown[r] == -9999 ? -999 : maindown[r]);
  }
  return b;
}

// basin/junk_GeoData.txt: for each in-basin subbasin, every later candidate of the downstream
// search, the matches, and the result.
void WriteTrace(const Basin& b) {
  const auto naa = static_cast<int32_t>(b.subid.size());
  std::unordered_map<int32_t, int32_t> last_row;
  for (int32_t k = 1; k <= naa; ++k) last_row[b.subid[static_cast<std::size_t>(k - 1)]] = k;
  Writer junk("basin/junk_GeoData.txt");
  char prefix[64];
  for (int32_t i = 1; i <= naa; ++i) {
    const int32_t down = b.down[static_cast<std::size_t>(i - 1)];
    int32_t next = 0;
    if (down < 0) {
      next = b.subid[static_cast<std::size_t>(naa - 1)] == down ? naa : naa + 1;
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
      if (b.subid[static_cast<std::size_t>(k - 1)] == down) {
        junk.Number(k - i + 1);
        junk.Number(b.subid[static_cast<std::size_t>(k - 1)]);
        junk.Number(down);
        junk.Char('\n');
      }
    }
    junk.Room();
    junk.Number(i);
    junk.Number(next);
    junk.Number(b.subid[static_cast<std::size_t>(i - 1)]);
    junk.Number(down);
    junk.Number(naa - i + 1);
    junk.Text("\n #####\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool trace = !(argc > 1 && std::strcmp(argv[1], "--no-trace") == 0);
  const Table table = ReadTable(ReadWhole("data/GeoData.txt"));
  const Basin basin = WriteSubset(table, MarkBasin(table));
  if (trace) WriteTrace(basin);
  return 0;
}
