// Reader of the model's event files, one keyword line at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "EF_HeaderLines.h"
#include "EF_Records.h"

namespace mola {

// Stores the value of one event-file keyword line (the keyword as the header loop split it
// off; only characters 1 to keyLen count) into the record; the event keywords say nothing to
// the sink. Answers 1 when stored (":griddedwind" and
// ":pointwind" are accepted but not stored), -1 when no value word follows the keyword or
// ":basinfilename" / ":parfilename" name no file. The value is the first word of the line's rest,
// which is left unchanged; a flag takes the word's first character, whatever it is. A
// keyword that the event file does not know ends the run ("Program aborted in EF_module
// @ 2763"); so does a value that does not convert.
int32_t ParseEventParam(EventParam& header, const HeaderLine& line, EnSimSink& sink);

}  // namespace mola
