// An event file through a host's loop: each keyword line, keyword lowered, into one record.
// A keyword the event file does not know ends the run on purpose (a stop), as does a value
// that does not convert; both end the input here.
#include <cstdint>
#include <string>

#include "EF_Module.h"
#include "fuzz_support.h"
#include "header_host.h"
#include "platform/console.h"
#include "platform/freeform.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::FreeReader reader;
  reader.AttachText(fz::AsText(data, size), "fuzz.evt");
  EventParam event;
  fz::RunConverter("", [&] {
    std::string_view raw;
    while (reader.ReadLine(raw)) {
      const fz::HeaderLine h = fz::SplitHeaderLine(raw);
      if (!h.keyword_line) continue;
      if (TrimRight(h.keyword) == ":endheader") break;
      ParseEventParam(event, h.keyword, h.keyLen, h.rest);
    }
  });
  return 0;
}
