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
#include "fuzz_support.h"
#include "platform/freeform.h"
#include "platform/error.h"

namespace {

template <class R>
using ParseFn = int32_t (*)(R&, std::string_view, int32_t, std::span<char>);

// Offers the line to one parse operation on its own copy of the rest.
template <class R>
void Offer(ParseFn<R> parse, R& header, const HeaderLine& h) {
  std::string rest(h.rest.data(), h.rest.size());
  try {
    parse(header, h.keyword, h.keyLen, std::span<char>(rest));
  } catch (const plat::StopRequest&) {
  } catch (const plat::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostringstream log;
  plat::FreeReader reader;
  reader.AttachText(fz::AsText(data, size), "fuzz.r2c");
  // Messages of the readers go to the discarded console.
  fz::RunConverter("", [&] {
    ShedParam shed;
    RainParam rain;
    TempParam temp;
    GSMParam gsm;
    SWEParam swe;
    FrameRecord frame;

    const HeaderEnd end = ReadHeaderLines(
        reader,
        [&](const HeaderLine& h) {
          Offer<ShedParam>(ParseShedParam, shed, h);
          Offer<RainParam>(ParseRainParam, rain, h);
          Offer<TempParam>(ParseTempParam, temp, h);
          Offer<GSMParam>(ParseGSMParam, gsm, h);
          Offer<SWEParam>(ParseSWEParam, swe, h);
          Offer<FrameRecord>(ParseFrameLine, frame, h);
        },
        &log);
    // The data blocks begin at the line that ended a header without :EndHeader.
    if (end == HeaderEnd::NotKeyword) {
      const int64_t data_line = reader.line_number();
      reader.Rewind();
      for (std::string_view raw; reader.line_number() < data_line - 1 && reader.ReadLine(raw);) {
      }
    }

    try {
      LoadAttributeData(shed, shed.xCount, shed.yCount, reader);
    } catch (const plat::StopRequest&) {
    } catch (const plat::Error&) {
    }
  });
  return 0;
}
