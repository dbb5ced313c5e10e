// The stages of a daily-table run (MOLA_QX_P, MOLA_QX_T, MOLA_QX_Q: run.kind), in the order
// Convert calls them. Each lives in the source file
// named beside it; "reads" and "writes" name the fields of the run struct (PcpRun) that the
// stage takes and leaves for the stages after it.
#pragma once

#include "base/error.h"
#include "pcp_run.h"
#include "run.h"
#include "text/console.h"

namespace pcp {

// read_pobs_header.cpp
//   ReadPobsHeader: writes fln; opens pobs (data\Pobs.txt, open until ReadPobsTable); writes
//   line, keyword, lineLen, ng (from the whole header line) and nlines (the lines after it).
void ReadPobsHeader(PcpRun& run);
// read_pobs_table.cpp
//   ReadPobsNames: reads pobs, ng; writes gName (the header read again as free-form values),
//   leaving pobs at the first day row.
//   ReadPobsTable: reads pobs, ng, nlines, nkept, kept; writes date, row_year, row_line and
//   pcp (the kept columns only); closes pobs.
//   ReadYearRange: reads date, row_year; writes yyyy, yyyyLast, mm, dd.
void ReadPobsNames(PcpRun& run);
void ReadPobsTable(PcpRun& run);
void ReadYearRange(PcpRun& run);
// read_subbasins.cpp
//   ReadSubbasinList: reads basin\localGeodata.txt and ng; writes nsb_counted, nsb, sbName,
//   long_, lati, sizes longP, latiP, gauge_name for ng columns; a stop it meets is held in
//   list_stop, not thrown.
//   ReportSubbasinList: reads nsb_counted, nsb, sbName, list_stop; says what reading the
//   list found, or throws the stop held in list_stop.
void ReadSubbasinList(PcpRun& run);
void ReportSubbasinList(PcpRun& run);
// match_columns.cpp
//   MatchColumns: reads gName, sbName, long_, lati (nothing when list_stop holds a stop);
//   writes matched_pairs and, when they can be numbered, ngauges, gMatch, gSubbasin, gKept,
//   nkept, kept, and longP, latiP, gauge_name of every matched column; a stop it meets is
//   held in list_stop, not thrown.
void MatchColumns(PcpRun& run);
// match_gauges.cpp
//   MatchGauges: reads ng, gName, nsb, sbName, long_, lati, matched_pairs, ngauges, gMatch,
//   gSubbasin, trace, trace_warning_lines; writes pcp_station_location.xyz and (unless trace
//   is off) fort.555; stops when matched_pairs are more than gauges can be numbered.
void MatchGauges(PcpRun& run);
// warnings.cpp: "Warning: " lines; writes nothing.
//   WarnOnDates: reads date, row_year, row_line, yyyy, yyyyLast, mm, dd.
//   WarnOnGauges: reads ngauges, gMatch, gKept, pcp, gName, row_line: gauge columns of one
//   name, values that are not finite.
//   WarnOnMissingMarks: reads kind, nkept, kept, pcp, gName, row_line, row_year, yyyy, yyyyLast:
//   the cells of gauge columns holding -9999, a negative value (precipitation) or one written as
//   asterisks in the rows the year files write (a Pobs column that two gauges read counts once);
//   for discharge no -9999 warning but, per station, a console line with its days marked -9999
//   (ngauges, gMatch, gKept, gauge_name).
//   WarnOnUnlikelyValues: reads the same; temperatures outside -90..60 degrees C and negative
//   discharges other than -9999 (nothing for precipitation).
void WarnOnDates(PcpRun& run);
void WarnOnGauges(PcpRun& run);
void WarnOnMissingMarks(PcpRun& run);
void WarnOnUnlikelyValues(PcpRun& run);
// year_files.cpp
//   WriteYearFiles: reads kind, yyyy, yyyyLast, row_year, pcp, the gauge tables, elvP,
//   routing_delta_t, creation_date; writes fln slot 1 and the year file of every year
//   (raing\YYYY0101_rag.tb0, tempr\YYYY0101_tem.tb0, strfw\YYYY0101_str.tb0); then says the
//   kind's closing line ("MolaQX_pcp normal ending").
void WriteYearFiles(PcpRun& run);

// The last console line of a run that ends with an Error, by its kind.
inline constexpr mola::StopTexts kStopTexts{"Program aborted in Mola-QX_Q"};

// The whole run: the stages above in order. The subbasin list is read and matched to the
// column names before the day rows, so that only the matched columns are kept; its console
// lines and its stop (the one stop the run holds) come after the table, where
// ReportSubbasinList reports the list.
// In a strict run (run.strict) every warning is a stop. After each stage that does work the
// run asks its stop check (run.stop_check) whether to end now.
inline void Convert(PcpRun& run) {
  mola::TakeWorkingFolder(run.folder, TextsOf(run).program);  // first: one run per working folder; its warning is no stop
  const mola::StrictWarnings strict(run.strict);
  ReadPobsHeader(run);
  ReadPobsNames(run);
  mola::CheckStop(run.stop_check);
  ReadSubbasinList(run);
  mola::CheckStop(run.stop_check);
  MatchColumns(run);
  mola::CheckStop(run.stop_check);
  ReadPobsTable(run);
  mola::CheckStop(run.stop_check);
  ReadYearRange(run);
  mola::CheckStop(run.stop_check);
  WarnOnDates(run);
  ReportSubbasinList(run);
  MatchGauges(run);
  mola::CheckStop(run.stop_check);
  WarnOnGauges(run);
  WarnOnMissingMarks(run);
  WarnOnUnlikelyValues(run);
  WriteYearFiles(run);
  run.folder.Release();  // every file is closed: the folder is free for the next run
}

}  // namespace pcp
