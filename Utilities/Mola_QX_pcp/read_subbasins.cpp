// basin\localGeodata.txt: one in-basin subbasin per line, read value by value where its layout
// (formats/subbasin_list.h) puts them: the name (the subid's field), the longitude and the latitude,
// and for temperature stations the mean elevation.
// The list is read before the day rows of data\Pobs.txt, and reported after them.
#include <cstddef>
#include <string>

#include "base/error.h"
#include "formats/subbasin_list.h"
#include "pcp_stages.h"
#include "text/console.h"

namespace pcp {

namespace {

constexpr const char* kSubbasinFile = "basin\\localGeodata.txt";

void AllocateSubbasinTables(PcpRun& run) {
  const auto nsb = static_cast<std::size_t>(run.nsb);
  const auto ng = static_cast<std::size_t>(run.ng);
  const bool elevations = run.kind == TableKind::Temperature;
  const std::size_t floats = elevations ? 3 : 2;
  run.memory.Allocate(
      nsb * (sizeof(mola::FixedText<12>) + floats * sizeof(float)) +
          ng * (floats * sizeof(float) + sizeof(mola::FixedText<12>)),
      [&] {
        run.sbName.assign(run.nsb);
        run.long_.assign(run.nsb, 0.0f);
        run.lati.assign(run.nsb, 0.0f);
        run.longP.assign(run.ng, 0.0f);
        run.latiP.assign(run.ng, 0.0f);
        run.gauge_name.assign(run.ng);
        if (elevations) {
          run.elv.assign(run.nsb, 0.0f);
          run.elvP.assign(run.ng, 0.0f);
        }
      },
      kSubbasinTablesFailed);
}

void ReadList(PcpRun& run) {
  mola::FreeReader in;
  in.Open(kSubbasinFile, mola::OpenMode::MustExist);
  int64_t lines = 0;
  std::string_view line;
  while (in.ReadLine(line)) ++lines;
  if (lines > INT32_MAX)
    throw mola::Error(mola::Fault::Limit, kSubbasinFile, 0, "the file has more lines than this program can count");
  run.nsb = static_cast<int32_t>(lines);
  run.nsb_counted = true;
  if (run.nsb == 0)
    throw mola::Error(mola::Fault::Input, kSubbasinFile, 0,
                      "the file is empty: it lists no subbasin for the columns of " + PobsName(run));

  AllocateSubbasinTables(run);
  in.Rewind();
  in.RefuseNullValues(true);
  for (int32_t k = 1; k <= run.nsb; ++k) {
    if (!mola::ReadSubbasinItems(in, run.sbName(k).span(), run.long_(k), run.lati(k),
                                 run.kind == TableKind::Temperature ? &run.elv(k) : nullptr))
      throw mola::Error(in.error()).At("subbasin " + std::to_string(k) + " of " + std::to_string(run.nsb));
  }
  in.Close();
}

}  // namespace

void ReadSubbasinList(PcpRun& run) {
  // Whatever stops the reading (an error, tables that do not fit) is held for
  // ReportSubbasinList, so that a fault in the table, read first, is the one reported.
  run.list_stop.Hold([&] { ReadList(run); });
}

void ReportSubbasinList(PcpRun& run) {
  if (run.nsb_counted) mola::Say("# subwatersheds =", run.nsb);
  run.list_stop.Throw();
  mola::Say("Last line - subwatersheds: ", run.nsb, run.sbName(run.nsb).view());
}

}  // namespace pcp
