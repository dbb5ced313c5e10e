#include "EF_Source.h"

namespace {
thread_local const EnSimSource* g_current = nullptr;
}  // namespace

EnSimSource::EnSimSource(const plat::FreeReader& reader, std::ostream* errorLog)
    : reader_(&reader), error_log_(errorLog), previous_(g_current) {
  g_current = this;
}

EnSimSource::EnSimSource(std::string fileName, const int64_t& lineNumber, std::ostream* errorLog)
    : file_name_(std::move(fileName)), line_(&lineNumber), error_log_(errorLog), previous_(g_current) {
  g_current = this;
}

EnSimSource::~EnSimSource() { g_current = previous_; }

std::string EnSimSource::file_name() const { return reader_ ? reader_->name() : file_name_; }

int64_t EnSimSource::line_number() const { return reader_ ? reader_->line_number() : *line_; }

const EnSimSource* EnSimSource::Current() { return g_current; }
