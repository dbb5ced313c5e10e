/*
 * Parses r2c grid headers through a chain of tables. Each record's own keywords are tried first,
 * then the grid keywords, then the EnSim part, then the coordinate system, and the first non-zero
 * answer is returned. It also reads ":frame" lines and their time stamps, and loads the attribute
 * blocks that follow the header into each attribute's val array. Date and hour parts that do not
 * convert stop the run through the sink's error log, while other bad values throw an Error for the
 * header loop to place.
 */
#include "EF_R2C.h"

#include <string>
#include <vector>

#include "EF_HeaderValues.h"
#include "base/error.h"
#include "text/freeform.h"

namespace mola {

using namespace ef_detail;

namespace {

constexpr ValueKey<ShedParam> kShedKeys[] = {
    {":sourcefilename", FieldOf<&ShedParam::sourceFileName>},
    {":nominalgridsize_al", FieldOf<&ShedParam::nominalGridSize_AL>},
    {":contourinterval", FieldOf<&ShedParam::contourInterval>},
    {":classcount", FieldOf<&ShedParam::classCount>},
    {":elevconversion", FieldOf<&ShedParam::elevConversion>},
    {":numriverclasses", FieldOf<&ShedParam::numRiverClasses>},
    {":totalnumofgrids", FieldOf<&ShedParam::totalNumOfGrids>},
    {":numgridsinbasin", FieldOf<&ShedParam::numGridsInBasin>},
    {":debuggridno", FieldOf<&ShedParam::debugGridNo>},
};

constexpr ValueKey<RainParam> kRainKeys[] = {
    {":name", FieldOf<&RainParam::name>},
    {":attributeunits", FieldOf<&RainParam::attributeUnits>},
};

constexpr ValueKey<SWEParam> kSWEKeys[] = {
    {":initheatdeficit", FieldOf<&SWEParam::initHeatDeficit>},
};

constexpr ValueKey<R2CParam> kR2CKeys[] = {
    {":xcount", FieldOf<&R2CParam::xCount>},
    {":ycount", FieldOf<&R2CParam::yCount>},
    {":xdelta", FieldOf<&R2CParam::xDelta>},
    {":ydelta", FieldOf<&R2CParam::yDelta>},
    {":xorigin", FieldOf<&R2CParam::xOrigin>},
    {":yorigin", FieldOf<&R2CParam::yOrigin>},
    {":angle", FieldOf<&R2CParam::angle>},
    {":unitconversion", FieldOf<&R2CParam::unitConversion>},
    {":surveydate", FieldOf<&R2CParam::surveyDate>},
    {":surveytime", FieldOf<&R2CParam::surveyTime>},
};

// A date or hour field that is not a whole number: the message goes to the sink's error log
// and with the stop to the host; `code` names the field in the stop text.
[[noreturn]] void StopInvalidStamp(const TimeStamp& stamp, int code, EnSimSink& sink) {
  const std::string invalid = "Invalid time stamp in an r2c file";
  // FreeLine output has a leading blank; substr(1) drops it so the stop carries the line as sinks
  // expect it.
  const std::string last_valid = FreeLine("Last valid:", stamp.year, stamp.month, stamp.day).substr(1);
  const std::string text = "Program aborted in EF_module @ " + std::to_string(code);
  // The log gets all three lines, the stop text included, and is flushed before Stop.
  if (std::ostream* log = sink.ErrorLog()) {
    *log << FreeLine(invalid) << '\n' << FreeLine(last_valid) << '\n' << FreeLine(text) << '\n';
    log->flush();
  }
  Stop({invalid, last_valid}, text);
}

void ReadStampPart(std::string_view text, int32_t& field, const TimeStamp& stamp, int code, EnSimSink& sink) {
  FreeReader reader;
  reader.AttachText(text, "");
  reader.BeginRecord();
  if (reader.Next(field) != ReadStatus::Ok) StopInvalidStamp(stamp, code, sink);
}

}  // namespace

int32_t ParseShedParam(ShedParam& header, const HeaderLine& line, EnSimSink& sink) {
  // The shed table is searched before the grid keywords, so a keyword in both would be stored in
  // the shed field.
  int32_t r = ParseValueKeys<ShedParam>(kShedKeys, header, line.keyword, line.keyLen, View(line.rest));
  return r != 0 ? r : ParseR2CParam(header, line, sink);
}

int32_t ParseRainParam(RainParam& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseValueKeys<RainParam>(kRainKeys, header, line.keyword, line.keyLen, View(line.rest));
  return r != 0 ? r : ParseR2CParam(header, line, sink);
}

int32_t ParseTempParam(TempParam& header, const HeaderLine& line, EnSimSink& sink) {
  return ParseR2CParam(header, line, sink);
}

int32_t ParseGSMParam(GSMParam& header, const HeaderLine& line, EnSimSink& sink) {
  return ParseR2CParam(header, line, sink);
}

int32_t ParseSWEParam(SWEParam& header, const HeaderLine& line, EnSimSink& sink) {
  int32_t r = ParseValueKeys<SWEParam>(kSWEKeys, header, line.keyword, line.keyLen, View(line.rest));
  return r != 0 ? r : ParseR2CParam(header, line, sink);
}

int32_t ParseR2CParam(R2CParam& header, const HeaderLine& line, EnSimSink& sink) {
  // The chain returns at the first non-zero answer, so -1 from the grid table is never retried in
  // the EnSim or coordinate tables.
  int32_t r = ParseValueKeys<R2CParam>(kR2CKeys, header, line.keyword, line.keyLen, View(line.rest));
  if (r != 0) return r;
  r = ParseEnSimParam(header, line, sink);
  return r != 0 ? r : ParseCoordSysParam(header, line, sink);
}

int32_t ParseEnSimParam(R2CParam& header, const HeaderLine& line, EnSimSink& sink) {
  return ParseEnSimPart(header, line.keyword, line.keyLen, line.rest, "r2c", "Expected: r2c", sink);
}

int32_t ParseCoordSysParam(R2CParam& header, const HeaderLine& line, EnSimSink&) {
  return ParseCoordSysPart(header.coordSys, line.keyword, line.keyLen, line.rest);
}

int32_t ParseFrameLine(FrameRecord& header, const HeaderLine& h, EnSimSink& sink) {
  if (!KeywordIs(h.keyword, h.keyLen, ":frame")) return 0;
  const std::span<char> line = h.rest;
  Word word;
  std::string after_frame, after_step;
  if (!FirstWord(View(line), word, &after_frame)) return -1;
  ReadValueOrStop(word.trimmed(), Ref(header.frameNumber), ":frame number");
  // Each ReplaceLine shortens the caller's rest, so after ":frame" the line's rest holds only what
  // follows the consumed words.
  ReplaceLine(line, after_frame);
  if (!FirstWord(after_frame, word, &after_step)) return -1;
  ReadValueOrStop(word.trimmed(), Ref(header.stepNumber), ":frame step number");
  ReplaceLine(line, after_step);
  // A stamp in double quotes comes back from SplitLine as one word.
  if (!FirstWord(after_step, word)) return -1;
  // A 0 from ParseTimeStamp (no complete stamp) becomes -1 here, since the keyword was ":frame".
  return ParseTimeStamp(header.timeStamp, word.trimmed(), sink) == 1 ? 1 : -1;
}

int32_t ParseTimeStamp(TimeStamp& stamp, std::string_view text, EnSimSink& sink) {
  std::string buffer(text.substr(0, kRestLength));
  Detab(std::span<char>(buffer));
  std::string_view work = TrimLeft(TrimRight(buffer));

  // Example "2000/01/15 06:30:45.250": year 2000, month 1, day 15, then hour 6, minutes "30",
  // seconds "45" and millisecond from "250", and the result is 1. Without a '/', parsing starts at
  // the hour.
  if (work.find('/') != std::string_view::npos) {
    std::size_t at = work.find('/');
    ReadStampPart(work.substr(0, at), stamp.year, stamp, 1412, sink);
    work = TrimLeft(work.substr(at + 1));
    at = work.find('/');
    // Returning 0 here leaves the year already written into the stamp.
    if (at == std::string_view::npos) return 0;
    ReadStampPart(work.substr(0, at), stamp.month, stamp, 1434, sink);
    work = work.substr(at + 1);
    at = work.find(' ');
    if (at == std::string_view::npos) return 0;
    ReadStampPart(work.substr(0, at), stamp.day, stamp, 1451, sink);
    work = work.substr(at + 1);
  }

  std::size_t at = work.find(':');
  if (at == std::string_view::npos) return 0;
  ReadStampPart(work.substr(0, at), stamp.hour, stamp, 1472, sink);
  work = work.substr(at + 1);
  // A text that ends right after the hour colon, such as "06:", still counts as a complete stamp
  // and keeps minute and second as they were.
  if (work.empty()) return 1;

  std::string_view minutes = work;
  work = {};
  at = minutes.find(':');
  if (at != std::string_view::npos) {
    work = TrimLeft(minutes.substr(at + 1));
    minutes = minutes.substr(0, at);
  }
  // Minutes, seconds and fraction go through ReadValueOrStop, which throws an Error for the header
  // loop, unlike the date and hour parts.
  ReadValueOrStop(minutes, Ref(stamp.minute), "time stamp minutes");
  if (work.empty()) return 1;

  at = work.find('.');
  if (at != std::string_view::npos) {
    ReadValueOrStop(work.substr(at + 1), Ref(stamp.millisecond), "time stamp fraction");
    work = TrimLeft(work.substr(0, at));
  }
  ReadValueOrStop(work, Ref(stamp.second), "time stamp seconds");
  return 1;
}

void LoadAttributeData(EnSimParam& header, int32_t xCount, int32_t yCount, std::istream& unit) {
  FreeReader reader;
  // Errors from this reader name "r2c attribute data" instead of a file.
  reader.Attach(unit, "r2c attribute data");
  LoadAttributeData(header, xCount, yCount, reader);
}

void LoadAttributeData(EnSimParam& header, int32_t xCount, int32_t yCount, FreeReader& reader) {
  // The product is formed in 64 bits so it cannot overflow. Example: 50000 by 50000 is 2.5e9,
  // which is above INT32_MAX, so a Limit error is thrown.
  const int64_t cells = static_cast<int64_t>(xCount) * yCount;
  if (cells > INT32_MAX)
    throw Error(Fault::Limit, reader.name(), reader.line_number(),
                "an r2c grid of " + std::to_string(xCount) + " by " + std::to_string(yCount) + " cells is too large");
  // Blocks are preceded by a comment line when the first data line is one.
  std::string_view first;
  // Decided once from the first data line, so either every block skips its leading line or none
  // does; the peek is done only when there are attributes.
  const bool commented = header.attCount > 0 && reader.PeekLine(first) && first.starts_with('#');
  // Once the input has ended, every row left finds nothing: the remaining rows and blocks
  // keep their entries unset without being walked one by one.
  bool ended = false;
  for (int32_t a = 1; a <= header.attCount; ++a) {
    Array1<float>& val = header.attList(a).val;
    // Every attribute is sized, even after the input has ended; a negative count gives an empty
    // array.
    val.assign(cells > 0 ? static_cast<int32_t>(cells) : 0);
    if (ended) continue;
    if (commented) {
      std::string_view skipped;
      reader.ReadLine(skipped);
    }
    for (int32_t j = 1; j <= yCount && !ended; ++j) {
      reader.BeginRecord();
      for (int32_t k = 1; k <= xCount; ++k) {
        // Cells are 1-based and row-major. Example: xCount 4, row 2, value 3 goes to val(7).
        const ReadStatus s = reader.Next(val((j - 1) * xCount + k));
        if (s == ReadStatus::End) ended = true;
        // Any status other than Ok stops the current row; after a failure other than End, the next
        // row starts with a new record.
        if (s != ReadStatus::Ok) break;
      }
    }
  }
}

bool IsFileTypeR2C(std::string_view fileName) { return FileNameEndsIn(fileName, "r2c"); }

}  // namespace mola
