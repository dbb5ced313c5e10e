// The stages of a MOLA_QX_P run, in the order Convert calls them. Each lives in the source file
// named beside it; "reads" and "writes" name the fields of the run struct (PcpRun) that the
// stage takes and leaves for the stages after it.
#pragma once

#include "pcp_run.h"
#include "platform/error.h"

namespace pcp {

// read_pobs_header.cpp
//   ReadPobsHeader: writes fln; opens pobs (data\Pobs.txt, open until ReadPobsTable); writes
//   line, keyword, lineLen, ng (from the header line) and nlines (the lines after it).
void ReadPobsHeader(PcpRun& run);
// read_pobs_table.cpp
//   ReadPobsTable: reads pobs, ng, nlines; writes gName, date, row_year, row_line, pcp; closes
//   pobs.
//   ReadYearRange: reads date, row_year; writes yyyy, yyyyLast, mm, dd.
void ReadPobsTable(PcpRun& run);
void ReadYearRange(PcpRun& run);
// read_subbasins.cpp
//   ReadSubbasinList: reads basin\localGeodata.txt; writes nsb, sbName, long_, lati and sizes
//   the gauge tables for ng columns.
void ReadSubbasinList(PcpRun& run);
// match_gauges.cpp
//   MatchGauges: reads gName, sbName, long_, lati; writes pcp_station_location.xyz, fort.555,
//   ngauges, gMatch, and longP, latiP, gauge_name of every matched column.
void MatchGauges(PcpRun& run);
// warnings.cpp: "Warning: " lines; writes nothing.
//   WarnOnDates: reads date, row_year, row_line, yyyy, yyyyLast, mm, dd.
//   WarnOnGauges: reads ngauges, gMatch, pcp, gName, row_line.
void WarnOnDates(PcpRun& run);
void WarnOnGauges(PcpRun& run);
// year_files.cpp
//   WriteYearFiles: reads yyyy, yyyyLast, row_year, pcp and the gauge tables; writes fln slot 1
//   and raing\YYYY0101_rag.tb0 for every year; then says "MolaQX_pcp normal ending".
void WriteYearFiles(PcpRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr plat::StopTexts kStopTexts{"Program aborted in Mola-QX_Q"};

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
