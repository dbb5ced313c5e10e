// An r2c file through the library's header loop, then its attribute data blocks.
//
// Every keyword line up to ":EndHeader" (or the first data line) is offered to each r2c
// header kind: shed, rain, temperature, soil moisture, snow, and the frame line. A stop
// while a line is read ends that line only, so that one bad value does not hide the rest of
// the header. The data blocks are then read for the shed header's grid and attributes.
#include <cstdint>
#include <sstream>
#include <string>

#include "EF_Module.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "text/freeform.h"

namespace {

template <class R>
using ParseFn = int32_t (*)(R&, const mola::HeaderLine&, mola::EnSimSink&);

// Offers the line to one parse operation on its own copy of the rest.
template <class R>
void Offer(ParseFn<R> parse, R& header, const mola::HeaderLine& h, mola::EnSimSink& sink) {
  std::string rest(h.rest.data(), h.rest.size());
  try {
    parse(header, {h.keyword, h.keyLen, std::span<char>(rest)}, sink);
  } catch (const mola::StopRequest&) {
  } catch (const mola::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostringstream log;
  mola::FreeReader reader;
  reader.AttachText(fz::AsText(data, size), "fuzz.r2c");
  // Messages of the readers are kept and dropped; the stamp lines go to the log.
  mola::KeptLines sink(&log);
  fz::RunConverter("", [&] {
    mola::ShedParam shed;
    mola::RainParam rain;
    mola::TempParam temp;
    mola::GSMParam gsm;
    mola::SWEParam swe;
    mola::FrameRecord frame;

    const mola::HeaderEnd end = mola::ReadHeaderLines(
        reader,
        [&](const mola::HeaderLine& h) {
          Offer<mola::ShedParam>(mola::ParseShedParam, shed, h, sink);
          Offer<mola::RainParam>(mola::ParseRainParam, rain, h, sink);
          Offer<mola::TempParam>(mola::ParseTempParam, temp, h, sink);
          Offer<mola::GSMParam>(mola::ParseGSMParam, gsm, h, sink);
          Offer<mola::SWEParam>(mola::ParseSWEParam, swe, h, sink);
          Offer<mola::FrameRecord>(mola::ParseFrameLine, frame, h, sink);
        });
    // The data blocks begin at the line that ended a header without :EndHeader.
    if (end == mola::HeaderEnd::NotKeyword) {
      const int64_t data_line = reader.line_number();
      reader.Rewind();
      for (std::string_view raw; reader.line_number() < data_line - 1 && reader.ReadLine(raw);) {
      }
    }

    try {
      mola::LoadAttributeData(shed, shed.xCount, shed.yCount, reader);
    } catch (const mola::StopRequest&) {
    } catch (const mola::Error&) {
    }
  });
  return 0;
}
