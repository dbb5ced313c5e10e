// A tb0 file through the library's header loop, then the data-line count.
//
// Every keyword line up to ":EndHeader" is offered to each tb0 header kind and, where that
// answers 0, to the column operation of the kind (rain gauges, flow, reservoirs, reservoir
// inflow, diversions, temperature, snow course, lake levels). A stop ends that line only.
// Then the header is skipped and the data lines counted, from the text and from a file; the
// two counts must agree, and so must the lines left after GoToStartOfData.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "EF_Module.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "text/freeform.h"

namespace {

template <class R>
using ParseFn = int32_t (*)(R&, const mola::HeaderLine&, mola::EnSimSink&);

// Offers the line to the header operation and, when that answers 0, to the column one.
template <class H, class C>
void Offer(ParseFn<H> header_parse, H& header, ParseFn<C> column_parse, C& columns, const mola::HeaderLine& h) {
  std::string rest(h.rest.data(), h.rest.size());
  try {
    mola::ConsoleSink sink;  // the discarded console
    if (header_parse(header, {h.keyword, h.keyLen, std::span<char>(rest)}, sink) == 0) {
      rest.assign(h.rest.data(), h.rest.size());
      column_parse(columns, {h.keyword, h.keyLen, std::span<char>(rest)}, sink);
    }
  } catch (const mola::StopRequest&) {
  } catch (const mola::Error&) {
  }
}

// Lines left after the header.
int32_t LinesAfterHeader(mola::FreeReader& r) {
  mola::GoToStartOfData(r);
  int32_t n = 0;
  std::string_view line;
  while (r.ReadLine(line)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fz::AsText(data, size);
  mola::FreeReader reader;
  reader.AttachText(text, "fuzz.tb0");
  // Messages of the readers go to the discarded console.
  fz::RunConverter("", [&] {
    mola::RagParam rag;
    mola::RagColumnMetaData ragColumns;
    mola::FlowParam flow;
    mola::FlowColumnMetaData flowColumns;
    mola::ResvParam resv;
    mola::ResvColumnMetaData resvColumns;
    mola::ResvInParam resvIn;
    mola::ResvInColumnMetaData resvInColumns;
    mola::DivParam div;
    mola::DivColumnMetaData divColumns;
    mola::Temp2Param temp;
    mola::TB0ColumnMetaData tempColumns;
    mola::CourseParam course;
    mola::CourseColumnMetaData courseColumns;
    mola::LvlParam lvl;
    mola::LvlColumnMetaData lvlColumns;

    mola::ReadHeaderLines(reader, [&](const mola::HeaderLine& h) {
      Offer<mola::RagParam, mola::RagColumnMetaData>(mola::ParseRagParam, rag, mola::ParseRagColumnMetaData, ragColumns,
                                                     h);
      Offer<mola::FlowParam, mola::FlowColumnMetaData>(mola::ParseFlowParam, flow, mola::ParseFlowColumnMetaData,
                                                       flowColumns, h);
      Offer<mola::ResvParam, mola::ResvColumnMetaData>(mola::ParseResvParam, resv, mola::ParseResvColumnMetaData,
                                                       resvColumns, h);
      Offer<mola::ResvInParam, mola::ResvInColumnMetaData>(mola::ParseResvInParam, resvIn,
                                                           mola::ParseResvInColumnMetaData, resvInColumns, h);
      Offer<mola::DivParam, mola::DivColumnMetaData>(mola::ParseDivParam, div, mola::ParseDivColumnMetaData, divColumns,
                                                     h);
      Offer<mola::Temp2Param, mola::TB0ColumnMetaData>(mola::ParseTemp2Param, temp, mola::ParseTB0ColumnMetaData,
                                                       tempColumns, h);
      Offer<mola::CourseParam, mola::CourseColumnMetaData>(mola::ParseCourseParam, course,
                                                           mola::ParseCourseColumnMetaData, courseColumns, h);
      Offer<mola::LvlParam, mola::LvlColumnMetaData>(mola::ParseLvlParam, lvl, mola::ParseLvlColumnMetaData, lvlColumns,
                                                     h);
    });
  });

  // A count that meets a line the reader refuses (a carriage return inside it) is -1.
  auto count = [](auto&& fn) {
    try {
      return fn();
    } catch (const mola::Error&) {
      return -1;
    }
  };
  mola::FreeReader count_text;
  count_text.AttachText(text, "fuzz.tb0");
  const int32_t from_text = count([&] { return mola::CountDataLinesAfterHeader(count_text); });

  fz::ResetWorkFolder({});
  fz::WriteWorkFile("fuzz.tb0", text);
  // One file reader for the process, which checks that a reopened reader starts afresh.
  static mola::FreeReader count_file;
  if (count_file.TryOpen("fuzz.tb0", mola::OpenMode::MustExist)) std::abort();
  const int32_t from_file = count([&] { return mola::CountDataLinesAfterHeader(count_file); });

  std::istringstream stream{std::string(text)};
  const int32_t from_stream = count([&] { return mola::CountDataLinesAfterHeader(stream); });

  count_text.AttachText(text, "fuzz.tb0");
  count_file.Rewind();
  const int32_t after_text = count([&] { return LinesAfterHeader(count_text); });
  const int32_t after_file = count([&] { return LinesAfterHeader(count_file); });
  count_file.Close();  // Windows keeps an open file from being removed with the folder

  if (from_text != from_file || from_text != from_stream || after_text != after_file || from_text > after_text) {
    std::fprintf(stderr, "tb0_header: counts differ: text %d, file %d, stream %d; lines after the header %d, %d\n",
                 from_text, from_file, from_stream, after_text, after_file);
    std::abort();
  }
  return 0;
}
