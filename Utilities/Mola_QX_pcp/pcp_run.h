// The tables of one MOLA_QX_P run. Each stage is a free function over this struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/EF_ParseUtilities.h"
#include "base/error.h"
#include "base/onebased.h"
#include "formats/tb0_file.h"
#include "run.h"
#include "system/files.h"
#include "system/folder_lock.h"
#include "tables.h"
#include "text/freeform.h"

namespace pcp {

using mola::Array1;
using mola::Array2;

inline constexpr int32_t kFileSlots = 99;
inline constexpr int32_t kPobsSlot = 99;      // fln slot of data\Pobs.txt
inline constexpr int32_t kYearFileSlot = 1;   // fln slot of the year file being written

// A row whose date does not begin with four digits has this year: it matches no year file,
// and the year files stop when they reach it.
inline constexpr int32_t kNoYear = -1;
// The cells of the year files' rows: F12.5, as the tb0 file module writes them.
inline constexpr int kYearCell = mola::kTb0Cell;
inline constexpr int kYearDecimals = mola::kTb0Decimals;

// A stop met before the point where the run reports it, held until then. A stage that may
// meet such a stop runs through Hold, which keeps what the stage throws and, once a stop is
// kept, runs no later stage; the stage that reports the stop calls Throw.
class HeldStop {
 public:
  template <class Stage>
  void Hold(Stage&& stage) {
    if (stop_) return;
    try {
      stage();
    } catch (...) {
      stop_ = std::current_exception();
    }
  }
  bool held() const { return stop_ != nullptr; }
  void Throw() const {
    if (stop_) std::rethrow_exception(stop_);
  }

 private:
  std::exception_ptr stop_;
};

// The daily tables the converter takes, each to one kind of tb0 station file.
enum class TableKind { Precipitation, Temperature, Discharge };

// What differs between the kinds: names of files and programs, and the words of the files.
struct KindTexts {
  std::string_view program;       // the program, and :WrittenBy
  std::string_view table;         // the daily table
  std::string_view folder;        // the year files' folder
  std::string_view file_end;      // after YYYY in a year file's name
  std::string_view station_file;  // one line per station
  std::string_view trace_file;    // every comparison of a column name with a subbasin name
  std::string_view source_file;   // :SourceFile
  std::string_view name;          // :Name
  std::string_view units;         // each column's :ColumnUnits word
  std::string_view ending;        // the closing line of a run
  std::string_view station;       // what a column of the year files is
};
const KindTexts& TextsOf(TableKind kind);

struct PcpRun {
  // The run's hold on its working folder: taken first by Convert, given up at its end, or,
  // when the run stops, as the run goes (declared first: every file of the run is closed
  // before it).
  mola::FolderLock folder;

  mola::TableMemory memory;  // every table is sized through it
  TableKind kind = TableKind::Precipitation;
  int32_t routing_delta_t = 1;  // discharge: the routing step in hours (:RoutingDeltaT)
  // :CreationDate of the temperature and discharge files ("yyyy-mm-dd  hh:mm"); empty: the
  // run's (mola::CreationStamp). The rain-gauge files carry a fixed date.
  std::string creation_date;
  bool trace = true;         // write the trace fort.555 (--no-trace: not)
  bool strict = false;       // every warning is a stop (--strict)
  // Asked at each stage and every few thousand rows whether to end now (an interrupt); none: go on.
  mola::StopCheck* stop_check = nullptr;
  bool quiet = false;        // a quiet console (--quiet): the closing line says what was written
  uint64_t trace_warning_lines = 100'000'000;  // a longer trace is announced with a warning

  Array1<mola::FixedText<256>> fln;  // file names: slot 99 data\Pobs.txt, slot 1 the year file
  std::string line;            // the Pobs header line as first read, whole
  mola::FreeReader pobs;       // data\Pobs.txt, open from the header to the last day row
  // data\Pobs.txt's size and modification time when its rows were counted: the day rows are
  // read from the same table or not at all.
  bool pobs_stamped = false;
  uint64_t pobs_size = 0;
  int64_t pobs_modified = 0;

  // Pobs table.
  mola::FixedText<128> keyword;
  int32_t lineLen = 0;
  int32_t ng = 0;      // precipitation columns
  int32_t nlines = 0;  // day rows
  Array1<mola::FixedText<12>> gName;  // (column)
  Array1<mola::FixedText<12>> date;   // (row)
  Array1<int32_t> row_year;      // (row) year of date(row), or kNoYear
  Array1<int32_t> row_line;      // (row) line of data\Pobs.txt that holds the row's date
  int32_t yyyy = 0, yyyyLast = 0, mm = 0, dd = 0;
  // Only the columns that some gauge reads are kept: the values of every other column are
  // checked as they are read and dropped.
  int32_t nkept = 0;
  Array1<int32_t> kept;  // (kept column) its Pobs column; ascending
  Array2<float> pcp;     // (row, kept column) the values of the kept columns

  // Subbasin list of basin\localGeodata.txt, read and matched to the columns before the day
  // rows so that the matching columns are known when the values are read. What its reading
  // would say on the console and any stop met in reading or matching it wait for
  // ReportSubbasinList, where the run reports the list.
  bool nsb_counted = false;  // the lines were counted (the count is reported)
  int32_t nsb = 0;
  Array1<mola::FixedText<12>> sbName;
  Array1<float> long_, lati;
  Array1<float> elv;  // temperature: each subbasin's mean elevation
  HeldStop list_stop;  // the run's one held stop: thrown by ReportSubbasinList

  // Gauges: the matched (column, subbasin) pairs, in column order and, within a column, in
  // subbasin order. They are numbered in 32 bits: when there are more pairs, the tables stay
  // empty and MatchGauges stops the run.
  int64_t matched_pairs = 0;
  int32_t ngauges = 0;
  Array1<int32_t> gMatch;       // (gauge) Pobs column
  Array1<int32_t> gSubbasin;    // (gauge) subbasin
  Array1<int32_t> gKept;        // (gauge) kept column of pcp that holds its values
  Array1<float> longP, latiP;   // (column) location of the subbasin the column matched last
  Array1<float> elvP;           // (column) temperature: that subbasin's elevation
  Array1<mola::FixedText<12>> gauge_name;  // (column)
};

// The year in characters 1 to 4 of a date field, or kNoYear when they are not four digits.
int32_t DateYear(std::string_view date);
// Two digits at a zero-based position of a date field, or -1.
int32_t DateTwoDigits(std::string_view date, std::size_t at);

// What a run stops with when its tables do not fit in memory: the Pobs tables and file names,
// and the subbasin list and gauge tables.
inline const mola::StopRequest kPobsTablesFailed{{"Allocation failed for fln"}, "Program aborted in Mola-QX_Q @ 51"};
inline const mola::StopRequest kSubbasinTablesFailed{{"Allocation failed for sbName"},
                                                     "Program aborted in Mola-QX_Q @ 106"};

inline const KindTexts& TextsOf(const PcpRun& run) { return TextsOf(run.kind); }

// The file name of data\Pobs.txt (or the run's other table), as the run names it.
std::string PobsName(const PcpRun& run);
// "day row 2 of 699": where a value of the table stands.
std::string DayRow(const PcpRun& run, int32_t row);
// Stops on the date of day row `row`: read error in data\Pobs.txt line N, day row...: "..." <what>.
[[noreturn]] void StopOnDate(const PcpRun& run, int32_t row, std::string_view what);

}  // namespace pcp
