// The stages of a MOLA_QX_P run, in the order Convert calls them. Each lives in the source file
// named beside it.
#pragma once

#include "pcp_run.h"
#include "platform/error.h"

namespace pcp {

// read_pobs_header.cpp: opens data\Pobs.txt, takes the column count from its header line and
// counts the day rows.
void ReadPobsHeader(PcpRun& run);
// read_pobs_table.cpp: the column names, dates and values of data\Pobs.txt into the tables,
// then the year range from the first and last dates.
void ReadPobsTable(PcpRun& run);
void ReadYearRange(PcpRun& run);
// read_subbasins.cpp: names and locations of basin\localGeodata.txt.
void ReadSubbasinList(PcpRun& run);
// match_gauges.cpp: columns matched to subbasins by name; pcp_station_location.xyz and the
// comparison trace fort.555.
void MatchGauges(PcpRun& run);
// warnings.cpp: "Warning: " lines on dates that are not calendar dates or not consecutive, a
// first year that does not begin on 1 January, no matched column, values that are not finite.
void WarnOnDates(PcpRun& run);
void WarnOnGauges(PcpRun& run);
// year_files.cpp: one raing\YYYY0101_rag.tb0 per year, then the closing line.
void WriteYearFiles(PcpRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr plat::StopTexts kStopTexts{
    {"Program aborted in Mola-QX_Q: read error", "Program aborted in Mola-QX_Q: cannot open input",
     "Program aborted in Mola-QX_Q: cannot create output", "Program aborted in Mola-QX_Q: write error",
     "Program aborted in Mola-QX_Q: unusable input", "Program aborted in Mola-QX_Q: table full",
     "Program aborted in Mola-QX_Q: no usable reply", "Program aborted in Mola-QX_Q: out of memory",
     "Program aborted in Mola-QX_Q: usage", "Program aborted in Mola-QX_Q: unexpected failure"},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 1}};

// The whole run: the stages above in order.
inline void Convert(PcpRun& run) {
  ReadPobsHeader(run);
  ReadPobsTable(run);
  ReadYearRange(run);
  WarnOnDates(run);
  ReadSubbasinList(run);
  MatchGauges(run);
  WarnOnGauges(run);
  WriteYearFiles(run);
}

}  // namespace pcp
