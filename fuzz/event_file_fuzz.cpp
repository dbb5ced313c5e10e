// An event file through the library's header loop: each keyword line, keyword lowered, into one record.
// A keyword the event file does not know ends the run on purpose (a stop), as does a value
// that does not convert; both end the input here.
#include <cstdint>
#include <string>

#include "EF_Module.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "text/console.h"
#include "text/freeform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mola::FreeReader reader;
  reader.AttachText(fz::AsText(data, size), "fuzz.evt");
  mola::EventParam event;
  fz::RunConverter("", [&] {
    // Lines that are not keyword lines are passed over, up to the end or an :EndHeader line.
    mola::ConsoleSink sink;  // the discarded console
    auto offer = [&](const mola::HeaderLine& h) { mola::ParseEventParam(event, h, sink); };
    while (mola::ReadHeaderLines(reader, offer) == mola::HeaderEnd::NotKeyword) {
    }
  });
  return 0;
}
