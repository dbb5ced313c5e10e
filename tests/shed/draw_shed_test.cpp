// draw_shed, as built, on the reviewed watershed table of the small test basin: the picture is
// well-formed XML with one cell per grid, one arrow per grid but the outlet ending at its
// downstream grid, and a legend spanning the attribute's range; bad tables stop with the file
// and the line, leaving no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "system/native_file.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A small XML reader for what the picture holds (declaration, elements, attributes, text,
// comments); it fails the test on anything that is not well-formed.
struct Element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;
  std::vector<std::unique_ptr<Element>> children;
};

class XmlReader {
 public:
  explicit XmlReader(std::string text) : s_(std::move(text)) {}

  std::unique_ptr<Element> Document() {
    Skip();
    if (s_.compare(i_, 5, "<?xml") == 0) {
      i_ = s_.find("?>", i_);
      if (i_ == std::string::npos) return Bad("unterminated declaration");
      i_ += 2;
    }
    Skip();
    std::unique_ptr<Element> root = Parse();
    Skip();
    if (root && i_ != s_.size()) return Bad("text after the root element");
    return root;
  }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<Element> Bad(const std::string& what) {
    if (error_.empty()) error_ = what + " at " + std::to_string(i_);
    return nullptr;
  }
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  std::string Name() {
    const std::size_t b = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' || s_[i_] == ':' ||
                              s_[i_] == '_'))
      ++i_;
    return s_.substr(b, i_ - b);
  }
  bool Text(std::string& out, char end) {
    while (i_ < s_.size() && s_[i_] != end) {
      if (s_[i_] == '<') return false;
      if (s_[i_] == '&') {
        const std::size_t semi = s_.find(';', i_);
        if (semi == std::string::npos) return false;
        const std::string entity = s_.substr(i_, semi - i_ + 1);
        static const std::map<std::string, char> kEntities = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        const auto e = kEntities.find(entity);
        if (e == kEntities.end()) return false;
        out += e->second;
        i_ = semi + 1;
        continue;
      }
      out += s_[i_++];
    }
    return true;
  }
  std::unique_ptr<Element> Parse() {
    if (i_ >= s_.size() || s_[i_] != '<') return Bad("expected an element");
    ++i_;
    auto e = std::make_unique<Element>();
    e->name = Name();
    if (e->name.empty()) return Bad("an element without a name");
    for (;;) {
      Skip();
      if (s_.compare(i_, 2, "/>") == 0) {
        i_ += 2;
        return e;
      }
      if (i_ < s_.size() && s_[i_] == '>') {
        ++i_;
        break;
      }
      const std::string attr = Name();
      if (attr.empty() || s_.compare(i_, 2, "=\"") != 0) return Bad("a malformed attribute");
      i_ += 2;
      std::string value;
      if (!Text(value, '"') || i_ >= s_.size()) return Bad("a malformed attribute value");
      ++i_;
      if (!e->attrs.emplace(attr, value).second) return Bad("a repeated attribute " + attr);
    }
    for (;;) {
      if (!Text(e->text, '<')) return Bad("malformed text");
      if (s_.compare(i_, 4, "<!--") == 0) {
        i_ = s_.find("-->", i_);
        if (i_ == std::string::npos) return Bad("unterminated comment");
        i_ += 3;
        continue;
      }
      if (s_.compare(i_, 2, "</") == 0) {
        i_ += 2;
        if (Name() != e->name || i_ >= s_.size() || s_[i_] != '>') return Bad("a closing tag that does not match");
        ++i_;
        return e;
      }
      std::unique_ptr<Element> child = Parse();
      if (!child) return nullptr;
      e->children.push_back(std::move(child));
    }
  }

  std::string s_;
  std::size_t i_ = 0;
  std::string error_;
};

void Collect(const Element& e, const std::string& cls, std::vector<const Element*>& out) {
  const auto c = e.attrs.find("class");
  if (c != e.attrs.end() && c->second == cls) out.push_back(&e);
  for (const auto& child : e.children) Collect(*child, cls, out);
}
std::vector<const Element*> ByClass(const Element& root, const std::string& cls) {
  std::vector<const Element*> out;
  Collect(root, cls, out);
  return out;
}

// An element's text with that of its children (the lines of a wrapped title), one blank apart.
std::string Words(const Element& e) {
  std::string words = e.text;
  for (const auto& child : e.children) {
    const std::string more = Words(*child);
    if (!more.empty()) words += (words.empty() ? "" : " ") + more;
  }
  return words;
}

double Number(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The pieces "Mx yLx y" of an arrow path, as (from, to) points.
struct Arrow {
  double x1, y1, x2, y2;
};
std::vector<Arrow> Arrows(const std::string& d) {
  std::vector<Arrow> arrows;
  std::string spaced;
  for (char c : d) spaced += (c == 'M' || c == 'L') ? std::string(" ") + c + " " : std::string(1, c);
  std::istringstream in(spaced);
  std::string m, l;
  Arrow a{};
  while (in >> m >> a.x1 >> a.y1 >> l >> a.x2 >> a.y2) arrows.push_back(a);
  return arrows;
}

// Fields of the reviewed table's grid rows: next (columns 6-10) and elv (52-61).
struct Row {
  int32_t next;
  float elv;
};
std::vector<Row> TableRows(const std::string& table) {
  std::vector<Row> rows;
  bool after_heading = false;
  for (const std::string& line : ts::SplitLines(table)) {
    if (line.starts_with("   n, next")) {
      after_heading = true;
      continue;
    }
    if (!after_heading) continue;
    Row r{};
    std::from_chars(line.data() + line.find_first_not_of(' ', 5), line.data() + 10, r.next);
    const std::size_t e = line.find_first_not_of(' ', 51);
    std::from_chars(line.data() + e, line.data() + 61, r.elv);
    rows.push_back(r);
  }
  return rows;
}

const fs::path kTable = fs::path(FIXTURES_DIR) / "bsn_golden_expected/basin/new_GeoData.txt";

TEST(DrawShed, ThePictureOfTheTestBasin) {
  const std::string table = ts::ReadFile(kTable);
  ts::TempFolder dir;
  dir.Write("basin/new_GeoData.txt", table);
  const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  XmlReader xml(dir.Read("basin/new_GeoData.svg"));
  const std::unique_ptr<Element> svg = xml.Document();
  ASSERT_TRUE(svg) << xml.error();
  EXPECT_EQ(svg->name, "svg");

  const std::vector<Row> rows = TableRows(table);
  ASSERT_EQ(rows.size(), 8u);
  const auto cells = ByClass(*svg, "grid");
  ASSERT_EQ(cells.size(), rows.size());
  // The centre of each grid's cell, by its number.
  std::map<int, std::pair<double, double>> centre;
  for (const Element* c : cells) {
    const double half = Number(c->attrs.at("width")) / 2;
    centre[static_cast<int>(Number(c->attrs.at("data-grid")))] = {Number(c->attrs.at("x")) + half,
                                                                  Number(c->attrs.at("y")) + half};
  }
  std::vector<Arrow> arrows;
  for (const char* cls : {"arrows", "arrows-to-outlet"})
    for (const Element* p : ByClass(*svg, cls))
      for (const Arrow& a : Arrows(p->attrs.at("d"))) arrows.push_back(a);
  ASSERT_EQ(arrows.size(), rows.size() - 1);  // none from the outlet grid
  // Each grid but the outlet has an arrow from its centre to the centre of its downstream grid.
  for (std::size_t n = 1; n < rows.size(); ++n) {
    SCOPED_TRACE(n);
    const auto from = centre[static_cast<int>(n)];
    const auto to = centre[rows[n - 1].next];
    const bool found = std::any_of(arrows.begin(), arrows.end(), [&](const Arrow& a) {
      return std::abs(a.x1 - from.first) < 0.01 && std::abs(a.y1 - from.second) < 0.01 &&
             std::abs(a.x2 - to.first) < 0.01 && std::abs(a.y2 - to.second) < 0.01;
    });
    EXPECT_TRUE(found) << "no arrow from grid " << n << " (" << from.first << ", " << from.second << ") to grid "
                       << rows[n - 1].next << " (" << to.first << ", " << to.second << ")";
  }
  EXPECT_EQ(ByClass(*svg, "outlet").size(), 1u);

  // The legend spans the elevations of the grids in the basin (the outlet row is zeros).
  float lo = rows[0].elv, hi = rows[0].elv;
  for (std::size_t n = 0; n + 1 < rows.size(); ++n) {
    lo = std::min(lo, rows[n].elv);
    hi = std::max(hi, rows[n].elv);
  }
  ASSERT_EQ(ByClass(*svg, "legend-min").size(), 1u);
  EXPECT_EQ(static_cast<float>(Number(ByClass(*svg, "legend-min")[0]->text)), lo);
  EXPECT_EQ(static_cast<float>(Number(ByClass(*svg, "legend-max")[0]->text)), hi);
  const auto title = ByClass(*svg, "title");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->text.rfind("basin\\new_GeoData.txt: 8 grids", 0), 0u) << title[0]->text;
}

TEST(DrawShed, AFileNamedOnTheCommandLineAndAnotherAttribute) {
  ts::TempFolder dir;
  dir.Write("tables/shed & co.txt", ts::ReadFile(kTable));
  const ts::RunResult r = ts::RunProgram(
      DRAW_SHED_EXE, dir.path(), "",
      {mola::PathText(dir / "tables/shed & co.txt"), "--color", "class:3", "-o", mola::PathText(dir / "pictures.svg")});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  XmlReader xml(dir.Read("pictures.svg"));
  const std::unique_ptr<Element> svg = xml.Document();
  ASSERT_TRUE(svg) << xml.error();
  EXPECT_NE(Words(*ByClass(*svg, "title")[0]).find("shed & co.txt: 8 grids"), std::string::npos);
  EXPECT_NE(Words(*ByClass(*svg, "title")[0]).find("class 3"), std::string::npos);
  EXPECT_FALSE(dir.Exists("tables/shed & co.svg"));
}

// Grid numbers from 100,000 on do not fit their 5 columns and are written as asterisks: the grid
// number is known from the row, the downstream grid is not, and its arrow is left out.
TEST(DrawShed, GridNumbersWrittenAsAsterisks) {
  std::string table = ts::ReadFile(kTable);
  table.replace(table.find("    3    5    7    3"), 20, "**********    7    3");
  ts::TempFolder dir;
  dir.Write("basin/new_GeoData.txt", table);
  const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Warning: basin\\new_GeoData.txt line 33: 1 grids drain to a grid numbered above 99,999, "
                       "which the table writes as *****; their arrows are left out"),
            std::string::npos)
      << r.out;
  XmlReader xml(dir.Read("basin/new_GeoData.svg"));
  const std::unique_ptr<Element> svg = xml.Document();
  ASSERT_TRUE(svg) << xml.error();
  EXPECT_EQ(ByClass(*svg, "grid").size(), 8u);
  EXPECT_EQ(Arrows(ByClass(*svg, "arrows")[0]->attrs.at("d")).size(), 5u);  // 7 but grid 3 and the one to the outlet
}

TEST(DrawShed, BadTablesStopNamingTheFileAndLineAndLeaveNoPicture) {
  const std::string table = ts::ReadFile(kTable);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = table;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"not a watershed table", "subid maindown area\n1 2 3\n",
       "basin\\new_GeoData.txt line 1: the header holds a line that is neither a keyword"},
      {"no :EndHeader", "# a comment\n:Projection LatLong\n",
       "basin\\new_GeoData.txt line 2: the file ends without :EndHeader"},
      {"a keyword missing", replaced(":xCount                       20\n", ""),
       "basin\\new_GeoData.txt line 27: the header ends without a :xcount line"},
      {"next outside the grid list", replaced("    3    5    7    3", "    3   44    7    3"),
       "basin\\new_GeoData.txt line 33: grid 3 drains to grid 44, outside the grid list 1 to 8"},
      {"next 0 outside the outlet row", replaced("    3    5    7    3", "    3    0    7    3"),
       "basin\\new_GeoData.txt line 33: grid 3 drains to grid 0, outside the grid list 1 to 8"},
      {"fewer rows than grids", table.substr(0, table.rfind("    8    0")),
       "basin\\new_GeoData.txt line 37: the table ends after 7 grid rows; :TotalNumOfGrids says 8"},
      // A count in the header claims no memory: the stop comes at the rows.
      {"more grids in the header than rows", replaced(":TotalNumOfGrids               8\n:numGridsInBasin               7",
                                                      ":TotalNumOfGrids      2000000000\n:numGridsInBasin      1999999999"),
       "basin\\new_GeoData.txt line 38: grid 8 drains to grid 0, outside the grid list 1 to 2000000000"},
      // Header values that no picture can show: the axis ticks would never end.
      {"an origin far beyond its cells", replaced(":xOrigin              -100.00000", ":xOrigin  1e17"),
       "basin\\new_GeoData.txt line 28: :xDelta 0.1 is too small beside :xOrigin 1e+17: the cells' edges cannot be "
       "told apart, the map cannot be drawn"},
      {"a cell too small for its origin", replaced(":xDelta                  0.10000", ":xDelta  1e-20"),
       "basin\\new_GeoData.txt line 28: :xDelta 1e-20 is too small beside :xOrigin -100"},
      {"an infinite origin", replaced(":yOrigin                49.00000", ":yOrigin  -Infinity"),
       "basin\\new_GeoData.txt line 28: :yOrigin -inf is not a finite number: the map cannot be drawn"},
      {"a cell size of zero", replaced(":yDelta                  0.10000", ":yDelta  0"),
       "basin\\new_GeoData.txt line 28: :yDelta 0: a cell size of zero, the map cannot be drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    dir.Write("basin/new_GeoData.txt", c.text);
    const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Program aborted in draw_shed: unusable input"), std::string::npos) << r.out;
    EXPECT_FALSE(dir.Exists("basin/new_GeoData.svg"));
    EXPECT_TRUE(ts::PartFiles(dir.path()).empty());
  }
}

// The picture takes the place of a plain file only, never of the table it draws; the check
// comes before any work (no "Read" line), and leaves the table and the place as they were.
TEST(DrawShed, ThePictureReplacesOnlyAPlainFileOtherThanTheTable) {
  struct Case {
    const char* what;
    std::function<bool(const ts::TempFolder&)> make;  // false: cannot be made on this system
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"a folder", [](const ts::TempFolder& d) { d.MakeDir("pic.svg"); return true; }, {"-o", "pic.svg"},
       "cannot create pic.svg: it is a folder, not a plain file"},
      {"a FIFO", [](const ts::TempFolder& d) { return ts::MakeFifo(d / "pic.svg"); }, {"-o", "pic.svg"},
       "cannot create pic.svg: it is a FIFO (named pipe), not a plain file"},
      {"a link", [](const ts::TempFolder& d) { return ts::MakeSymlink(d / "basin/new_GeoData.txt", d / "pic.svg"); },
       {"-o", "pic.svg"}, "cannot create pic.svg: it is a symbolic link (to "},
      {"the table by another name", [](const ts::TempFolder&) { return true; },
       {"basin/new_GeoData.txt", "-o", "basin/../basin/new_GeoData.txt"},
       "cannot create basin/../basin/new_GeoData.txt: it is the table this run reads, which the picture would "
       "replace: name another picture"},
      {"a table named .svg", [](const ts::TempFolder& d) { d.Write("t.svg", ts::ReadFile(kTable)); return true; },
       {"t.svg"}, "cannot create t.svg: it is the table this run reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ts::TempFolder dir;
    dir.Write("basin/new_GeoData.txt", ts::ReadFile(kTable));
    if (!c.make(dir)) {
      std::cout << "skipped: " << c.what << " cannot be made here\n";
      continue;
    }
    const auto before = ts::FilesBelow(dir.path());
    const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "", c.args);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_TRUE(r.out.starts_with(std::string(" ") + c.message)) << r.out;
    EXPECT_NE(r.out.find("Program aborted in draw_shed: cannot create output"), std::string::npos) << r.out;
    EXPECT_EQ(ts::FilesBelow(dir.path()), before);
  }
}

TEST(DrawShed, DashWritesThePictureToStandardOutput) {
  ts::TempFolder dir;
  dir.Write("basin/new_GeoData.txt", ts::ReadFile(kTable));
  const auto before = ts::FilesBelow(dir.path());
  const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "", {"-o", "-"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Standard error's lines come before and after the picture, which is whole between them.
  const std::size_t begin = r.out.find("<?xml"), end = r.out.find("</svg>\n");
  ASSERT_NE(begin, std::string::npos) << r.out;
  ASSERT_NE(end, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, begin), " Read basin\\new_GeoData.txt : 8 grids\n");
  EXPECT_EQ(r.out.substr(end + 7), " Wrote standard output\n");
  XmlReader xml(r.out.substr(begin, end + 7 - begin));
  const std::unique_ptr<Element> svg = xml.Document();
  ASSERT_TRUE(svg) << xml.error();
  EXPECT_EQ(ByClass(*svg, "grid").size(), 8u);
  EXPECT_EQ(ts::FilesBelow(dir.path()), before);
}

}  // namespace

namespace {

const fs::path kList = fs::path(FIXTURES_DIR) / "bsn_golden_expected/basin/localGeoData.txt";
const char* const kSubids[] = {"101", "102", "103", "104", "105", "106", "107"};

// The tooltips of the cells, in grid order.
std::vector<std::string> Tooltips(const Element& svg) {
  std::vector<std::string> tips;
  for (const Element* cell : ByClass(svg, "grid")) {
    EXPECT_EQ(cell->children.size(), 1u);
    if (cell->children.size() == 1) tips.push_back(cell->children[0]->text);
  }
  return tips;
}

std::unique_ptr<Element> Picture(const ts::TempFolder& dir, const std::string& name = "basin/new_GeoData.svg") {
  XmlReader xml(dir.Read(name));
  std::unique_ptr<Element> svg = xml.Document();
  EXPECT_TRUE(svg) << xml.error();
  return svg;
}

}  // namespace

// Each cell's tooltip names its grid, and its subbasin from the list make_MOLA_bsn wrote beside
// the table when the list is that of the table; a list of another run names none and says so.
TEST(DrawShed, TooltipsNameTheSubbasinOfEachGrid) {
  const std::string list = ts::ReadFile(kList);
  std::string other = list;  // another run's list: subbasin 103 has another area
  other.replace(other.find("3000000."), 8, "3000001.");
  const std::string short_list = list.substr(0, list.rfind("       107"));
  const struct {
    const char* name;
    const std::string* list;  // nullptr: none
    bool named;
    const char* warning;  // what the one warning says after "does not match basin\new_GeoData.txt: "
  } cases[] = {
      {"the list of the table", &list, true, nullptr},
      {"no list", nullptr, false, nullptr},
      {"a list of another run", &other, false,
       "line 3 gives subbasin 103 the area 3000001., but grid 3 has the gridarea 3000000.; the picture names the grids "
       "by their numbers only (run make_MOLA_bsn again for a list of this table)"},
      {"a list one line short", &short_list, false, "it has 6 lines, but the table has 7 grids in the basin;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempFolder dir;
    dir.Write("basin/new_GeoData.txt", ts::ReadFile(kTable));
    if (c.list) dir.Write("basin/localGeoData.txt", *c.list);
    const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "", {"--labels"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::vector<std::string> warnings = ts::LinesStartingWith(ts::SplitLines(r.out), "Warning: ");
    if (c.warning) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].find(std::string("Warning: basin\\localGeoData.txt does not match basin\\new_GeoData.txt: ") +
                                 c.warning),
                0u)
          << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    const std::unique_ptr<Element> svg = Picture(dir);
    ASSERT_TRUE(svg);
    std::vector<std::string> tips, labels;
    for (int n = 1; n <= 7; ++n) {
      tips.push_back("grid " + std::to_string(n) + (c.named ? std::string(", subbasin ") + kSubids[n - 1] : ""));
      labels.push_back(c.named ? std::string(kSubids[n - 1]) : "#" + std::to_string(n));
    }
    tips.push_back("grid 8, the outlet grid");
    EXPECT_EQ(Tooltips(*svg), tips);
    std::vector<std::string> written;
    for (const Element* g : ByClass(*svg, "labels"))
      for (const auto& text : g->children) written.push_back(text->text);
    EXPECT_EQ(written, labels);
  }
}

// Several grids in one cell: the cell is outlined on top of the others, its tooltip lists its
// grids, and the legend counts such cells; --labels shows the first grid and the count of the
// others.
TEST(DrawShed, ACellOfSeveralGridsIsOutlinedAndListsThem) {
  std::string table = ts::ReadFile(kTable);
  // Grids 2 and 4 move into the cell of grid 1 (row 10, column 1).
  table.replace(table.find("    2    3   11    4"), 20, "    2    3   10    1");
  table.replace(table.find("    4    5    8    7"), 20, "    4    5   10    1");
  ts::TempFolder dir;
  dir.Write("basin/new_GeoData.txt", table);
  dir.Write("basin/localGeoData.txt", ts::ReadFile(kList));
  const ts::RunResult r = ts::RunProgram(DRAW_SHED_EXE, dir.path(), "", {"--labels"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::unique_ptr<Element> svg = Picture(dir);
  ASSERT_TRUE(svg);
  const auto shared = ByClass(*svg, "shared-cell");
  ASSERT_EQ(shared.size(), 1u);
  ASSERT_EQ(shared[0]->children.size(), 1u);
  EXPECT_EQ(shared[0]->children[0]->text,
            "3 grids in this cell: grid 1, subbasin 101; grid 2, subbasin 102; grid 4, subbasin 104");
  const auto cells = ByClass(*svg, "grid");
  EXPECT_EQ(shared[0]->attrs.at("x"), cells[0]->attrs.at("x"));
  EXPECT_EQ(shared[0]->attrs.at("y"), cells[0]->attrs.at("y"));
  EXPECT_EQ(Words(*ByClass(*svg, "legend-shared-text").at(0)), "1 cell holds 3 grids (see its tooltip)");
  std::vector<std::string> labels;
  for (const Element* g : ByClass(*svg, "labels"))
    for (const auto& text : g->children) labels.push_back(text->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"101 +2", "103", "105", "106", "107"}));

  // Without shared cells, no outline and no legend line.
  ts::TempFolder plain;
  plain.Write("basin/new_GeoData.txt", ts::ReadFile(kTable));
  ASSERT_EQ(ts::RunProgram(DRAW_SHED_EXE, plain.path(), "").exit_code, 0);
  const std::unique_ptr<Element> plain_svg = Picture(plain);
  ASSERT_TRUE(plain_svg);
  EXPECT_TRUE(ByClass(*plain_svg, "shared-cell").empty());
  EXPECT_TRUE(ByClass(*plain_svg, "legend-shared").empty());
}

// A title longer than the picture is wide runs onto further lines, which move the map down;
// a title that fits stays one line.
TEST(DrawShed, ALongTitleWrapsToThePictureWidth) {
  std::string table = ts::ReadFile(kTable);
  // A map of 2 x 12 cells: a narrow picture (grids outside it are drawn in its nearest cells).
  table.replace(table.find(":xCount             "), 32, ":xCount                        2");
  ts::TempFolder dir;
  dir.Write("basin/new_GeoData.txt", table);
  ASSERT_EQ(ts::RunProgram(DRAW_SHED_EXE, dir.path(), "").exit_code, 0);
  const std::unique_ptr<Element> svg = Picture(dir);
  ASSERT_TRUE(svg);
  const Element* title = ByClass(*svg, "title").at(0);
  ASSERT_GE(title->children.size(), 3u);
  const double width = Number(svg->attrs.at("width"));
  for (const auto& line : title->children) EXPECT_LE(line->text.size() * 8.0, width - 80) << line->text;
  EXPECT_EQ(Words(*title),
            "basin\\new_GeoData.txt: 8 grids (7 in the basin and the outlet grid), coloured by elevation (elv, m)");
  const double lines = static_cast<double>(title->children.size());
  EXPECT_EQ(Number(ByClass(*svg, "map").at(0)->attrs.at("y")), 50 + 19 * (lines - 1));

  ts::TempFolder wide;
  wide.Write("basin/new_GeoData.txt", ts::ReadFile(kTable));
  ASSERT_EQ(ts::RunProgram(DRAW_SHED_EXE, wide.path(), "").exit_code, 0);
  const std::unique_ptr<Element> wide_svg = Picture(wide);
  ASSERT_TRUE(wide_svg);
  EXPECT_TRUE(ByClass(*wide_svg, "title").at(0)->children.empty());
  EXPECT_EQ(Number(ByClass(*wide_svg, "map").at(0)->attrs.at("y")), 50);
}
