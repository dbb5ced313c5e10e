// The date and time a run stamps its files with.
#pragma once

#include <string>

namespace mola {

// "yyyy-mm-dd  hh:mm": the time given by the environment variable SOURCE_DATE_EPOCH (seconds
// since 1970-01-01 00:00 UTC, shown in UTC) when it holds such a number, so that files written
// twice from the same input are the same; otherwise the local date and time now.
std::string CreationStamp();

}  // namespace mola
