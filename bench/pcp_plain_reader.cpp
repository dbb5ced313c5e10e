// The yardstick of bench/pcp_cost.sh: a plain program, standard library only, that does what
// MOLA_QX_P --no-trace does to a well-formed working folder and nothing more. It counts the
// day rows of data/Pobs.txt, reads the whole table line by line with std::from_chars into one
// table sized from the count, matches the column names to the subbasins of
// basin/localGeoData.txt and writes the same raing/YYYY0101_rag.tb0 files (cells formatted
// with std::to_chars). No checks beyond what the conversion gives, no console lines.
//
// Built as the target pcp_plain_reader of the bench preset (the flags MOLA_QX_P is built
// with); run it in the folder.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "pcp_plain_reader: " << what << "\n";
  std::exit(1);
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The words of a line, separated by blanks, tabs or commas.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && IsSeparator(line[p])) ++p;
    const std::size_t start = p;
    while (p < line.size() && !IsSeparator(line[p])) ++p;
    if (p > start) words.push_back(line.substr(start, p - start));
  }
  return words;
}

float ToFloat(std::string_view text) {
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) Fail("not a number: " + std::string(text));
  return v;
}

// A 12-character cell: the value with 5 decimals, right-aligned.
void Cell(std::string& out, float value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 5);
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  if (len > 12) {
    out.append(12, '*');
  } else {
    out.append(12 - len, ' ');
    out.append(buf, len);
  }
}

struct Subbasin {
  std::string name;  // padded to 12 characters
  float lon, lat;
};

}  // namespace

int main() {
  std::ifstream pobs("data/Pobs.txt", std::ios::binary);
  if (!pobs) Fail("no data/Pobs.txt");
  std::string header, line;
  std::getline(pobs, header);
  const std::vector<std::string_view> names = Words(header);
  const std::size_t ng = names.size() - 1;  // after the first word
  std::size_t nlines = 0;
  while (std::getline(pobs, line)) ++nlines;

  std::vector<float> table;
  table.reserve(nlines * ng);
  std::vector<std::string> dates;
  dates.reserve(nlines);
  pobs.clear();
  pobs.seekg(0);
  std::getline(pobs, line);
  while (std::getline(pobs, line)) {
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end && IsSeparator(*p)) ++p;
    const char* const date = p;
    while (p != end && !IsSeparator(*p)) ++p;
    dates.emplace_back(date, p);
    for (std::size_t i = 0; i < ng; ++i) {
      while (p != end && IsSeparator(*p)) ++p;
      float v = 0;
      const auto [next, ec] = std::from_chars(p, end, v);
      if (ec != std::errc()) Fail("not a number in the row of " + dates.back());
      table.push_back(v);
      p = next;
    }
  }

  // Subbasins: name in the first field, longitude and latitude in the fourth and fifth.
  std::ifstream geo("basin/localGeoData.txt", std::ios::binary);
  std::vector<Subbasin> subbasins;
  while (std::getline(geo, line)) {
    const std::vector<std::string_view> w = Words(line);
    if (w.size() < 5) continue;
    std::string name(w[0]);
    name.resize(12, ' ');
    subbasins.push_back({name, ToFloat(w[3]), ToFloat(w[4])});
  }
  std::unordered_map<std::string, std::vector<std::size_t>> by_name;
  for (std::size_t k = 0; k < subbasins.size(); ++k) by_name[subbasins[k].name].push_back(k);

  // Gauges in column order, within a column in subbasin order; a column takes the name and
  // location of the last subbasin of its name.
  std::vector<std::size_t> gauge_column;
  std::vector<const Subbasin*> column_subbasin;
  for (std::size_t i = 1; i <= ng; ++i) {
    std::string name(names[i]);
    name.resize(12, ' ');
    const auto at = by_name.find(name);
    if (at == by_name.end()) continue;
    for (std::size_t n = 0; n < at->second.size(); ++n) {
      gauge_column.push_back(i - 1);
      column_subbasin.push_back(&subbasins[at->second.back()]);
    }
  }

  std::string meta = " :ColumnMetaData    \n    :ColumnUnits       ";
  for (std::size_t l = 0; l < gauge_column.size(); ++l) meta += "    m3/s    ";
  meta += "\n    :ColumnType        ";
  for (std::size_t l = 0; l < gauge_column.size(); ++l) meta += "    float   ";
  meta += "\n    :ColumnName        ";
  for (const Subbasin* s : column_subbasin) meta += s->name;
  meta += "\n    :ColumnLocationX";
  for (const Subbasin* s : column_subbasin) Cell(meta, s->lon);
  meta += "\n    :ColumnLocationY";
  for (const Subbasin* s : column_subbasin) Cell(meta, s->lat);
  meta += "\n :EndColumnMetaData \n :endHeader         \n";

  std::vector<int> years;
  years.reserve(dates.size());
  for (const std::string& d : dates) years.push_back(std::atoi(d.substr(0, 4).c_str()));
  const int first = years.front(), last = years.back();
  std::string out;
  for (int year = first; year <= last; ++year) {
    const std::string y = std::to_string(year);
    const std::string name = "raing/" + y + "0101_rag.tb0";
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) Fail("cannot write " + name);
    out = "########################################\n"
          ":FileType tb0  ASCII  EnSim 1.0         \n"
          "#                                       \n"
          "# DataType          Time Series         \n"
          "#                                       \n"
          ":Application        EnSimHydrologic     \n"
          ":Version            2.1.23              \n"
          ":WrittenBy          MOLA_QX_P           \n"
          ":CreationDate       2022-07-22  15:17   \n"
          "#                                       \n"
          "#---------------------------------------\n"
          ":SourceFile         pcp_data            \n"
          "#                                       \n"
          ":Name               pcp                 \n"
          "#                                       \n"
          ":Projection         LATLONG             \n"
          ":Ellipsoid          WGS84               \n"
          "#                                       \n";
    out += ":StartDate          " + y + "-01-01\n";
    out += ":StartTime          00:00:00.0          \n"
           "#                                       \n"
           ":AttributeUnits     1.0000000           \n"
           ":UnitConversion     1.0000000           \n"
           ":DeltaT             24                  \n"
           "#                                       \n";
    out += meta;
    for (std::size_t j = 0; j < dates.size(); ++j) {
      if (years[j] != year) continue;
      out.append(20, ' ');
      const float* row = table.data() + j * ng;
      for (std::size_t c : gauge_column) Cell(out, row[c]);
      out += '\n';
      if (out.size() >= (1u << 20)) {
        if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) Fail("cannot write " + name);
        out.clear();
      }
    }
    if (std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) Fail("cannot write " + name);
  }
  return 0;
}
