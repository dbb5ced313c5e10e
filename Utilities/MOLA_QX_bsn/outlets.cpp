// The outlet dialogue, and the marking of every subbasin that drains to an outlet.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EF_ParseUtilities.h"
#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"

namespace bsn {

void OutletDialogue(BasinRun& run) {
  mola::SayKept(mola::FreeLine("Noutlets =", run.noutlets));  // the question's subject: a quiet console shows it
  mola::Say();
  std::string reply;
  run.answers.Ask(kContinueQuestion, reply);

  // Only a lower-case n names another outlet: "N" or "No" keep the outlets found.
  if (reply.starts_with('N'))
    mola::Warn("the reply " + mola::Quoted(reply) + " to \"" + std::string(mola::TrimRight(kContinueQuestion)) +
               "\" keeps " +
               (run.noutlets == 1 ? std::string("the outlet") : "the " + std::to_string(run.noutlets) + " outlets") +
               " of data\\GeoData.txt (maindown -9999), as \"y\" does; only a reply beginning with a lower-case "
               "\"n\" names another outlet");
  else if (reply != "y" && !reply.starts_with('n'))
    mola::Warn("the reply " + mola::Quoted(reply) + " to \"" + std::string(mola::TrimRight(kContinueQuestion)) +
               "\" is neither y nor n; it keeps " +
               (run.noutlets == 1 ? std::string("the outlet") : "the " + std::to_string(run.noutlets) + " outlets") +
               " of data\\GeoData.txt (maindown -9999), as \"y\" does; only a reply beginning with a lower-case "
               "\"n\" names another outlet");

  if (reply.starts_with('n')) {
    run.answers.Ask(kSubidQuestion, run.OUTLETID);
    run.noutlets = 1;
    for (int32_t n = 1; n <= run.nlines; ++n) {
      if (run.MAINDOWN(n) < 0) {
        run.MAINDOWN(n) = kReplacedOutlet;
        mola::Say("maindown(n) reset", n, run.MAINDOWN(n));
      }
    }
    // Every row is scanned; the last row with the subid is the outlet. Without a match the
    // first outlet of the table, now carrying 9999, stays the outlet.
    bool matched = false;
    for (int32_t n = 1; n <= run.nlines; ++n) {
      mola::Say(run.OUTLETID, run.SUBID(n));
      if (run.SUBID(n) == run.OUTLETID) {
        run.OUTLET_N(1) = n;
        run.MAINDOWN(n) = kOutletMark;
        matched = true;
      }
    }
    if (!matched && run.OUTLET_N(1) != 0)
      mola::Warn("data\\GeoData.txt: no row holds the subid " + std::to_string(run.OUTLETID) +
                 " entered; the run goes "
                 "on with the first outlet of the table, subbasin " +
                 std::to_string(run.SUBID(run.OUTLET_N(1))) + " (row " + std::to_string(run.OUTLET_N(1)) +
                 "), which now drains into 9999: a basin other than the "
                 "one asked for");
    if (run.OUTLET_N(1) == 0)
      throw mola::Error(mola::Fault::Input, "the subid " + std::to_string(run.OUTLETID) +
                                                " entered matches no row of data\\GeoData.txt, and the table has "
                                                "no outlet (maindown -9999)");
  } else if (run.noutlets == 0) {
    throw mola::Error(mola::Fault::Input,
                      "data\\GeoData.txt has no outlet (no row with maindown -9999) to continue with; answer n "
                      "and enter the subid of the outlet");
  }
}

void MarkInBasin(BasinRun& run) {
  if (run.noutlets < 1) throw mola::Error(mola::Fault::Input, "no outlet to mark the basin from");
  for (int32_t i = 1; i <= run.noutlets; ++i) {
    run.INBASIN(run.OUTLET_N(i)) = true;
    mola::Say(i, run.OUTLET_N(i), run.INBASIN(run.OUTLET_N(i)));
  }

  // One downward sweep from the row of the last outlet: a row that is in the basin when the
  // sweep reaches it brings in every row up to m that drains into it. The table lists each
  // subbasin before the one it drains into, so upstream rows are reached after their
  // receiving row has been marked; rows after m are never marked. The rows draining into
  // each subid are chained from an index; a chain marks all its rows at once, so it is
  // emptied after its first walk (a repeated subid finds nothing new) and each row is
  // looked at once.
  const int32_t m = run.OUTLET_N(run.noutlets);
  std::unordered_map<int32_t, int32_t> last_draining;  // receiving subid -> last row <= m
  last_draining.reserve(static_cast<std::size_t>(m));
  std::vector<int32_t> previous_draining(static_cast<std::size_t>(m) + 1, 0);
  for (int32_t k = 1; k <= m; ++k) {
    int32_t& last = last_draining[run.MAINDOWN(k)];
    previous_draining[k] = last;
    last = k;
  }
  for (int32_t n = m; n >= 1; --n) {
    if (!run.INBASIN(n)) continue;
    const auto it = last_draining.find(run.SUBID(n));
    if (it == last_draining.end()) continue;
    for (int32_t k = it->second; k != 0; k = previous_draining[k]) run.INBASIN(k) = true;
    it->second = 0;
  }

  // Each in-basin row counts once, whatever the number of rows that marked it.
  run.naa = 0;
  for (int32_t n = 1; n <= run.nlines; ++n)
    if (run.INBASIN(n)) ++run.naa;
  run.ngrids = run.naa + 1;
  mola::Say("# of QX sub-basains naa =", run.naa);
  mola::Say("# of QX grids           =", run.ngrids);
}

}  // namespace bsn
