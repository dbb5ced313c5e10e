// The stages of a MOLA_QX_P run, in the order Convert calls them. Each lives in the source file
// named beside it.
#pragma once

#include "pcp_run.h"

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
// year_files.cpp: one raing\YYYY0101_rag.tb0 per year, then the closing line.
void WriteYearFiles(PcpRun& run);

// The whole run: the stages above in order.
inline void Convert(PcpRun& run) {
  ReadPobsHeader(run);
  ReadPobsTable(run);
  ReadYearRange(run);
  ReadSubbasinList(run);
  MatchGauges(run);
  WriteYearFiles(run);
}

}  // namespace pcp
