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
#include "fuzz_support.h"
#include "platform/freeform.h"
#include "platform/error.h"

namespace {

template <class R>
using ParseFn = int32_t (*)(R&, std::string_view, int32_t, std::span<char>);

// Offers the line to the header operation and, when that answers 0, to the column one.
template <class H, class C>
void Offer(ParseFn<H> header_parse, H& header, ParseFn<C> column_parse, C& columns, const HeaderLine& h) {
  std::string rest(h.rest.data(), h.rest.size());
  try {
    if (header_parse(header, h.keyword, h.keyLen, std::span<char>(rest)) == 0) {
      rest.assign(h.rest.data(), h.rest.size());
      column_parse(columns, h.keyword, h.keyLen, std::span<char>(rest));
    }
  } catch (const plat::StopRequest&) {
  } catch (const plat::Error&) {
  }
}

// Lines left after the header.
int32_t LinesAfterHeader(plat::FreeReader& r) {
  GoToStartOfData(r);
  int32_t n = 0;
  std::string_view line;
  while (r.ReadLine(line)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fz::AsText(data, size);
  plat::FreeReader reader;
  reader.AttachText(text, "fuzz.tb0");
  // Messages of the readers go to the discarded console.
  fz::RunConverter("", [&] {
    RagParam rag;
    RagColumnMetaData ragColumns;
    FlowParam flow;
    FlowColumnMetaData flowColumns;
    ResvParam resv;
    ResvColumnMetaData resvColumns;
    ResvInParam resvIn;
    ResvInColumnMetaData resvInColumns;
    DivParam div;
    DivColumnMetaData divColumns;
    Temp2Param temp;
    TB0ColumnMetaData tempColumns;
    CourseParam course;
    CourseColumnMetaData courseColumns;
    LvlParam lvl;
    LvlColumnMetaData lvlColumns;

    ReadHeaderLines(reader, [&](const HeaderLine& h) {
      Offer<RagParam, RagColumnMetaData>(ParseRagParam, rag, ParseRagColumnMetaData, ragColumns, h);
      Offer<FlowParam, FlowColumnMetaData>(ParseFlowParam, flow, ParseFlowColumnMetaData, flowColumns, h);
      Offer<ResvParam, ResvColumnMetaData>(ParseResvParam, resv, ParseResvColumnMetaData, resvColumns, h);
      Offer<ResvInParam, ResvInColumnMetaData>(ParseResvInParam, resvIn, ParseResvInColumnMetaData, resvInColumns, h);
      Offer<DivParam, DivColumnMetaData>(ParseDivParam, div, ParseDivColumnMetaData, divColumns, h);
      Offer<Temp2Param, TB0ColumnMetaData>(ParseTemp2Param, temp, ParseTB0ColumnMetaData, tempColumns, h);
      Offer<CourseParam, CourseColumnMetaData>(ParseCourseParam, course, ParseCourseColumnMetaData, courseColumns, h);
      Offer<LvlParam, LvlColumnMetaData>(ParseLvlParam, lvl, ParseLvlColumnMetaData, lvlColumns, h);
    });
  });

  // A count that meets a line the reader refuses (a carriage return inside it) is -1.
  auto count = [](auto&& fn) {
    try {
      return fn();
    } catch (const plat::Error&) {
      return -1;
    }
  };
  plat::FreeReader count_text;
  count_text.AttachText(text, "fuzz.tb0");
  const int32_t from_text = count([&] { return CountDataLinesAfterHeader(count_text); });

  fz::ResetWorkFolder({});
  fz::WriteWorkFile("fuzz.tb0", text);
  // One file reader for the process, which checks that a reopened reader starts afresh.
  static plat::FreeReader count_file;
  if (count_file.TryOpen("fuzz.tb0", plat::OpenMode::MustExist)) std::abort();
  const int32_t from_file = count([&] { return CountDataLinesAfterHeader(count_file); });

  std::istringstream stream{std::string(text)};
  const int32_t from_stream = count([&] { return CountDataLinesAfterHeader(stream); });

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
