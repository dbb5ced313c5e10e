// The grid network: the map header of basin\milk.map, the downstream grid of every in-basin
// subbasin (with its trace in basin\junk_GeoData.txt), grid positions, drainage areas,
// bankfull values, channel slopes, area fractions and the grid size at the middle latitude.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
#include "system/files.h"
#include "text/console.h"
#include "text/freeform.h"

namespace bsn {

namespace {

constexpr std::string_view kMapFile = "basin\\milk.map";
constexpr std::string_view kTraceFile = "basin\\junk_GeoData.txt";
constexpr std::size_t kHeaderColumns = 80;  // only this much of a header line is looked at

// One keyword of the map header and the value it fills.
struct HeaderKey {
  std::string_view keyword;
  mola::FieldRef field;
  bool required = false;  // the network cannot be placed without it
};

// Reads the value of a keyword line free-form: the first word is the keyword, the second the
// value. A missing or unreadable value stops the run with a read error.
void ReadKeywordValue(std::string_view line, int64_t line_no, const HeaderKey& key) {
  mola::FreeReader reader;
  reader.AttachText(line, std::string(kMapFile), line_no);
  std::string keyword_word;
  const mola::ReadStatus s = reader.TryRead(keyword_word, key.field);
  if (s == mola::ReadStatus::Ok) return;

  if (s == mola::ReadStatus::End)
    throw mola::Error(mola::Fault::Read, std::string(kMapFile), line_no, "no value after " + std::string(key.keyword));
  reader.StopOnError();
}

}  // namespace

// Reads the map header into the run; stops when the file or one of the required keywords is
// missing.
void ReadMapHeader(BasinRun& run) {
  run.ZONE = "00";
  using mola::Ref;
  const HeaderKey keys[] = {
      {":Projection", Ref(run.PROJECTION)},     {":CoordSys", Ref(run.ELLIPSOID)},
      {":Ellipsoid", Ref(run.ELLIPSOID)},       {":Datum1", Ref(run.ELLIPSOID)},
      {":Zone", Ref(run.ZONE)},                 {":xOrigin", Ref(run.XORIGIN), true},
      {":yOrigin", Ref(run.YORIGIN), true},     {":xCount", Ref(run.XCOUNT), true},
      {":yCount", Ref(run.YCOUNT), true},       {":xDelta", Ref(run.XDELTA), true},
      {":yDelta", Ref(run.YDELTA), true},       {":NominalGridSize", Ref(run.AL), true},
      {":ContourInterval", Ref(run.CINTV)},     {":ImperviousArea", Ref(run.AIMPR)},
      {":ClassCount", Ref(run.II)},             {":NumRiverCl", Ref(run.NRVR)},
      {":ElevConversion", Ref(run.ELVCONV)},    {":DebugGridNo", Ref(run.NPRINT)},
  };
  constexpr std::size_t kKeys = sizeof keys / sizeof keys[0];
  bool seen[kKeys] = {};

  mola::FreeReader map;
  if (std::optional<mola::Error> e = map.TryOpen(kMapFile, mola::OpenMode::MustExist))
    throw e->Note("the map grid is described by the header of " + std::string(kMapFile));

  std::string_view line;
  while (map.ReadLine(line)) {
    line = line.substr(0, kHeaderColumns);
    if (line.starts_with(":EndHeader") || line.starts_with(":endHeader")) break;
    for (std::size_t i = 0; i < kKeys; ++i) {
      if (!line.starts_with(keys[i].keyword)) continue;
      ReadKeywordValue(line, map.line_number(), keys[i]);
      seen[i] = true;
      break;
    }
  }
  map.Close();

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (keys[i].required && !seen[i])
      missing.push_back("the header of " + std::string(kMapFile) + " has no " + std::string(keys[i].keyword) +
                        " line");
  }
  if (!missing.empty()) {
    mola::Error incomplete(mola::Fault::Input, missing.front());
    for (std::size_t i = 1; i < missing.size(); ++i) incomplete.Note(missing[i]);
    throw incomplete;
  }

  // A zero spacing or grid size is not refused, but what is divided by it is not usable.
  if (run.XDELTA == 0.0f)
    mola::Warn("XDELTA (:xDelta) = 0 in " + std::string(kMapFile) + " - grid columns are undefined");
  if (run.YDELTA == 0.0f) mola::Warn("YDELTA (:yDelta) = 0 in " + std::string(kMapFile) + " - grid rows are undefined");
  if (run.AL == 0.0f)
    mola::Warn("AL (:NominalGridSize) = 0 in " + std::string(kMapFile) + " - area fractions FRAC are undefined");
  run.map_read = true;
}

namespace {

// Truncation toward zero as the processor does it: a value that has no int32 (NaN, infinity,
// out of range) becomes the most negative int32.
int32_t TruncToInt32(float x) {
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// The candidate lines of the trace, " n = N  i=  N  k = K" for K = n..naa, gathered in a
// block that goes to the trace file as a whole. They differ only in K, whose digits are
// counted up in place in a copy of the line.
class CandidateLines {
 public:
  explicit CandidateLines(mola::OutFile& trace) : trace_(trace) {}
  // The line for K = k after `prefix` (at most 36 characters).
  void Start(std::string_view prefix, int32_t k) {
    std::memcpy(line_, prefix.data(), prefix.size());
    digits_ = prefix.size() + 1;
    line_[digits_ - 1] = ' ';
    len_ = static_cast<std::size_t>(std::to_chars(line_ + digits_, line_ + kLine, k).ptr - line_);
  }
  // Writes the line for K and moves on to K + 1.
  void Next() {
    if (used_ > kBlock) Flush();
    std::memcpy(block_ + used_, line_, kLine);  // whole: a copy of fixed size costs least
    used_ += len_;
    block_[used_++] = '\n';
    std::size_t i = len_ - 1;
    while (line_[i] == '9') line_[i--] = '0';
    if (i < digits_) {  // 9...9 became 0...0: one digit more
      line_[digits_] = '1';
      line_[len_++] = '0';
    } else {
      ++line_[i];
    }
  }
  // " a b c": a line of numbers after the last candidate line.
  void Numbers(int32_t a, int32_t b, int32_t c) {
    for (const int32_t v : {a, b, c}) {
      block_[used_++] = ' ';
      used_ = static_cast<std::size_t>(std::to_chars(block_ + used_, block_ + sizeof block_, v).ptr - block_);
    }
    block_[used_++] = '\n';
  }
  // Hands the gathered lines to the trace file.
  void Flush() {
    trace_.Write(std::string_view(block_, used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kLine = 64;      // room for a line and one more digit
  static constexpr std::size_t kBlock = 1 << 16;
  mola::OutFile& trace_;
  char line_[kLine] = {};
  std::size_t digits_ = 0, len_ = 0;  // K's first digit, the line's length
  char block_[kBlock + 2 * kLine];
  std::size_t used_ = 0;
};

// Downstream search. NEXT(n) is the last row K in n..naa whose SUBID equals MAINDOWN(n); for a
// negative MAINDOWN(n) every non-matching candidate sets the outlet grid, so the result is
// decided by the last candidate, row naa; without a match the grid drains to the next row.
// An index of the last row of each subid finds this in linear time, while the trace still
// lists every candidate examined (when it is written: its lines are the only quadratic work).
void SearchDownstream(BasinRun& run) {
  const int32_t naa = run.naa;
  const int32_t ngrids = run.ngrids;
  std::unordered_map<int32_t, int32_t> last_row;
  last_row.reserve(static_cast<std::size_t>(naa > 0 ? naa : 0));
  for (int32_t k = 1; k <= naa; ++k) last_row[run.SUBID(k)] = k;

  mola::OutFile& trace = run.junk;
  const auto candidates = std::make_unique<CandidateLines>(trace);
  std::string prefix;
  for (int32_t n = 1; n <= naa; ++n) {
    const int32_t down = run.MAINDOWN(n);
    int32_t next = run.NEXT(n);
    if (down < 0) {
      next = run.SUBID(naa) == down ? naa : ngrids;
    } else if (auto it = last_row.find(down); it != last_row.end() && it->second >= n) {
      next = it->second;
    }
    if (next == 0) next = n + 1;
    run.NEXT(n) = next;
    const std::string summary = mola::FreeLine(n, next, run.SUBID(n), down, naa - n + 1);
    run.debug.Line(summary);
    if (!run.trace) continue;

    prefix = mola::FreeLine("n =", n, " i= ", n);
    trace.Line(prefix);
    prefix.append(mola::FreeLine(" k ="));
    candidates->Start(prefix, n);
    for (int32_t k = n; k <= naa; ++k) {
      candidates->Next();
      if (run.SUBID(k) == down) candidates->Numbers(k - n + 1, run.SUBID(k), down);
    }
    candidates->Flush();
    trace.Line(summary);
    trace.Line(mola::FreeLine("#####"));
  }
}

// Side in metres of a square with the area of a map cell at the grid's middle latitude.
float GridSizeAtMiddleLatitude(const BasinRun& run) {
  const float phi = (run.YORIGIN + run.YDELTA * static_cast<float>(run.YCOUNT / 2)) / 180.0f * 2.0f * 1.5707964f;
  const float ns = 111.136f - 0.5623f * std::cos(phi + phi) + 0.0011f * std::cos(4.0f * phi);
  const float ew = 111.4172f * std::cos(phi) - 0.094f * std::cos(3.0f * phi) + 0.0002f * std::cos(5.0f * phi);
  const float area = run.YDELTA * ns * run.XDELTA * ew * 1000.0f * 1000.0f;
  return std::sqrt(area);
}

}  // namespace

int32_t CellOf(float coordinate, float origin, float delta) { return TruncToInt32((coordinate - origin) / delta) + 1; }

int32_t SlopeRow(const BasinRun& run, int32_t n) {
  // When every table row is in the basin, the outlet grid's row holds no subbasin: a grid
  // draining into it takes its own elevation and river length, which gives the least slope.
  const int32_t next = run.NEXT(n);
  return run.naa == run.nlines && next == run.ngrids ? n : next;
}

void BuildGridNetwork(BasinRun& run) {
  if (!run.map_read) ReadMapHeader(run);

  for (int32_t n = 1; n <= run.nlines; ++n) run.DRAREA(n) = 0.0f;
  if (run.trace) {
    // naa (naa + 1) / 2 candidate lines of some 18 + 3 digits characters, and three more
    // lines for each subbasin (its matches aside).
    const auto naa = static_cast<uint64_t>(run.naa);
    const uint64_t digits = std::to_string(naa).size();
    const uint64_t candidates = naa * (naa + 1) / 2;
    mola::WarnOfLargeTrace(kTraceFile, candidates + 3 * naa, candidates * (18 + 3 * digits) + naa * (40 + 5 * digits),
                           run.trace_warning_lines, "--no-trace");
    run.junk.Create(kTraceFile, mola::FileRole::Trace);
  }
  mola::Say(run.naa, run.ngrids);

  SearchDownstream(run);

  run.NPRINT = run.naa / 2;

  for (int32_t n = 1; n <= run.nlines; ++n) {
    run.XXX(n) = CellOf(run.LONG(n), run.XORIGIN, run.XDELTA);
    run.YYY(n) = CellOf(run.LAT(n), run.YORIGIN, run.YDELTA);
  }

  for (int32_t n = 1; n <= run.naa; ++n) {
    const int32_t next = run.NEXT(n);
    run.DRAREA(n) = run.DRAREA(n) + run.AREA(n) / 1000000.0f;
    run.DRAREA(next) = run.DRAREA(next) + run.DRAREA(n);
    run.BANKFULL(n) = run.DRAREA(n) / 6.0f + 0.1f;
    const int32_t down = SlopeRow(run, n);
    float slope = (run.ELV(n) - run.ELV(down)) / (run.RIVLEN(n) + run.RIVLEN(down)) * 2.0f;
    if (slope < 0.001f) slope = 0.001f;  // a NaN slope stays NaN
    run.CHA_SLOPE(n) = slope;
    run.FRAC(n) = run.AREA(n) / run.AL / run.AL;
    run.IAK(n) = 1;
    run.ICHNL(n) = 1;
    run.IREACH(n) = 0;
  }

  run.AL = GridSizeAtMiddleLatitude(run);
}

}  // namespace bsn
