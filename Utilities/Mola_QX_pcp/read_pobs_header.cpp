// data\Pobs.txt, first pass: the header line gives the column count, the remaining lines are
// counted as day rows.
#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "base/error.h"
#include "pcp_stages.h"
#include "text/console.h"

namespace pcp {

void ReadPobsHeader(PcpRun& run) {
  run.memory.Allocate(
      sizeof(mola::FixedText<256>) * kFileSlots, [&] { run.fln.assign(kFileSlots); }, kPobsTablesFailed);
  run.fln(kPobsSlot) = TextsOf(run).table;
  if (std::optional<mola::Error> e = mola::OpenInputCreatingIfAbsent(run.pobs, run.fln(kPobsSlot).trimmed())) throw *e;

  std::string_view header;
  if (!run.pobs.ReadLine(header))
    throw mola::StopRequest({"ERROR: Premature EndOfFile encountered"}, " Stopped in read_rag_ef").About(PobsName(run));
  // The header is taken whole: a continental table names 100,000 columns and more in a line
  // of a megabyte. Only its length is counted in 32 bits.
  if (mola::TrimRight(header).size() > INT32_MAX) {
    throw mola::Error(mola::Fault::Limit, PobsName(run), 1,
                      "the header line is " + std::to_string(mola::TrimRight(header).size()) +
                          " characters long; this program counts at most " + std::to_string(INT32_MAX));
  }
  run.line.assign(header);
  mola::Detab(std::span<char>(run.line));
  run.line.erase(0, std::min(run.line.find_first_not_of(' '), run.line.size()));
  run.lineLen = static_cast<int32_t>(mola::TrimRight(run.line).size());

  std::string_view rest;
  const int32_t parts = mola::SplitWholeLine(run.line, run.keyword, rest);
  mola::Say("Wordcount= ", parts);
  run.ng = mola::CountWordsOfWholeLine(rest);
  mola::Say("ng= ", run.ng);
  mola::Say("lineLen ", run.lineLen);
  mola::Say("keyword ", run.keyword.view().substr(0, 32));

  // Taken before the count: a change during it shows as well.
  run.pobs_stamped = run.pobs.Stamp(run.pobs_size, run.pobs_modified);
  const int64_t rows = run.pobs.CountLines();
  if (rows > INT32_MAX)
    throw mola::Error(mola::Fault::Limit, PobsName(run), 0, "the file has more day rows than this program can count");
  run.nlines = static_cast<int32_t>(rows);
  mola::Say("ng,nlines ", run.ng, run.nlines);
  if (run.nlines == 0)
    throw mola::Error(mola::Fault::Input, PobsName(run), 1, "the file ends after its header line: it has no day rows");
}

}  // namespace pcp
