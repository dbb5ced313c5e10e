/*
 * Keeps a per-thread chain of sources: each constructor saves the current one in previous_ and
 * takes its place, and the destructor restores it, so sources must end in reverse order.
 */
#include "EF_Source.h"

namespace mola {

namespace {
thread_local const EnSimSource* g_current = nullptr;
}  // namespace

EnSimSource::EnSimSource(const FreeReader& reader, std::ostream* log)
    : reader_(&reader), error_log_(log), previous_(g_current) {
  g_current = this;
}

EnSimSource::EnSimSource(std::string file, const int64_t& line, std::ostream* log)
    : file_name_(std::move(file)), line_(&line), error_log_(log), previous_(g_current) {
  g_current = this;
}

EnSimSource::~EnSimSource() { g_current = previous_; }

// A source built over a reader always asks the reader; otherwise it reads the host's line through
// line_, which must outlive it.
std::string EnSimSource::file_name() const { return reader_ ? reader_->name() : file_name_; }

int64_t EnSimSource::line_number() const { return reader_ ? reader_->line_number() : *line_; }

const EnSimSource* EnSimSource::Current() { return g_current; }

}  // namespace mola
