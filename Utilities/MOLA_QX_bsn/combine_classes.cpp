// Land-class combination: basin\class_combine.csv maps the fine classes of the subbasin table
// (old classes, the SLC columns) onto the coarser classes of the grid model (new classes), and
// the fractions of all old classes of a new class are summed for every grid.
#include <string>
#include <vector>

#include "base/error.h"
#include "bsn_stages.h"
#include "text/console.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace bsn {

namespace {

constexpr const char* kFileName = "basin\\class_combine.csv";
const mola::StopRequest kClassTablesFailed({}, "**Allocation failed  in bsn @1158**");

// A class number or version of the file that cannot be used.
[[noreturn]] void StopBadContent(int64_t line, std::string what) {
  throw mola::Error(mola::Fault::Input, kFileName, line, std::move(what));
}

// Old classes index CLASS_READ (nslc columns), and so do new classes when the combined
// fractions are copied back into it: both must lie within the classes of the subbasin table.
void CheckClassNumbers(const BasinRun& run, int64_t line, int32_t old_class, int32_t new_class) {
  if (old_class < 1 || old_class > run.nslc)
    StopBadContent(line, "old class " + std::to_string(old_class) + " is outside 1 to " + std::to_string(run.nslc) +
                             ", the land classes of the subbasin table");
  if (new_class > run.nslc)
    StopBadContent(line, "new class " + std::to_string(new_class) + " is above " + std::to_string(run.nslc) +
                             ", the number of land classes of the subbasin table");
}

// One line of the debug log with the values of one grid, each as F8.3.
void LogFractions(BasinRun& run, const float* values, int32_t count) {
  std::string& out = run.debug.buffer();
  for (int32_t k = 0; k < count; ++k) mola::EditF(out, values[k], 8, 3);
  run.debug.EndLine();
}

// First pass over the data lines: classes_found and classcount, each line logged.
void ScanDataLines(BasinRun& run, mola::FreeReader& in) {
  run.classes_found = 0;
  run.classcount = 0;
  run.debug.Line(mola::FreeLine("old_class  new_class (assigned)"));
  int64_t classcount_line = 0;  // file line that set classcount, for the report below
  for (int32_t data_line = 1;; ++data_line) {
    const int64_t line_before = in.line_number();
    std::string name1, name2;
    int32_t old_class = 0, new_class = 0;
    in.BeginRecord();
    mola::ReadStatus s = in.Next(name1);
    // Nothing left but the end of the file. Blank lines before the end make a read that runs
    // into the end: that is reported as a failed data line below.
    if (s == mola::ReadStatus::End && in.line_number() == line_before) break;
    if (s == mola::ReadStatus::Ok) s = in.Next(name2);
    if (s == mola::ReadStatus::Ok) s = in.Next(old_class);
    if (s == mola::ReadStatus::Ok) s = in.Next(new_class);
    if (s != mola::ReadStatus::Ok) {
      // The line is reported and left out of the counts; the run goes on.
      mola::Say("Error in version 2 class_combine.csv file");
      mola::Say("Check there are no blanks in the names");
      mola::Say("Last looked at data line #", data_line);
      mola::Say();
      continue;
    }
    run.debug.Line(mola::FreeLine(old_class, new_class));
    CheckClassNumbers(run, in.line_number(), old_class, new_class);
    if (old_class > run.classes_found) run.classes_found = old_class;
    if (new_class > run.classcount) {
      run.classcount = new_class;
      classcount_line = in.line_number();
    }
  }
  mola::Say();
  mola::Say("In class_combine.csv:");
  mola::Say("classes found =", run.classes_found, "classcount=", run.classcount);
  mola::Say();
  run.debug.Line(mola::FreeLine("classes found =", run.classes_found, "classcount=", run.classcount));

  // The impervious and wetland steps work on the last three classes.
  if (run.classcount < 3) {
    if (classcount_line == 0) classcount_line = in.line_number();
    StopBadContent(classcount_line, "the largest new class number is " + std::to_string(run.classcount) +
                                        "; at least 3 new classes are needed (the wetland is the third class "
                                        "from the end)");
  }
}

}  // namespace

void CombineLandClasses(BasinRun& run) {
  mola::FreeReader in;
  if (in.TryOpen(kFileName, mola::OpenMode::MustExist))
    mola::Stop({"class_combine.csv not found"}, "Program aborted in bsn @ 211");

  // Line 1: a label and the version number.
  std::string label;
  const mola::ReadStatus s1 = in.TryRead(label, run.CLASS_COMBINE_VERSION);
  const int64_t version_line = in.line_number();
  mola::Say("class_combine_version ", run.CLASS_COMBINE_VERSION);
  if (s1 != mola::ReadStatus::Ok)
    mola::Stop({"Error on first line of the class_combine.csv file",
                mola::FreeLine("values found", label, run.CLASS_COMBINE_VERSION)},
               "Progran aborted in bsn @ 1410");

  // Line 2: column titles, only the first value is read.
  std::string title;
  const mola::ReadStatus s2 = in.TryRead(title);
  if (s2 != mola::ReadStatus::Ok)
    mola::Stop({"Error on 2nd line of the class_combine.csv file",
                mola::FreeLine("iostat = ", mola::IoStatusNumber(s2)), mola::FreeLine("values found:  ", title)},
               "Progran aborted in bsn @ 1416");

  if (run.CLASS_COMBINE_VERSION != 2)
    StopBadContent(version_line,
                   "version " + std::to_string(run.CLASS_COMBINE_VERSION) + " is not defined; only version 2 is");
  mola::Say();
  mola::Say("Version 2 of the class_combine file found");
  ScanDataLines(run, in);

  const int32_t ngrids = run.ngrids;
  const int32_t nslc = run.nslc;
  const std::size_t cells = static_cast<std::size_t>(ngrids) * static_cast<std::size_t>(run.classcount + 1 + nslc);
  run.memory.Allocate(
      cells * sizeof(float) + static_cast<std::size_t>(run.classcount + 1) * sizeof(mola::FixedText<16>),
      [&] {
        run.CLASS_COMB.assign(ngrids, run.classcount + 1, 0.0f);
        run.CLASSNAME.assign(run.classcount + 1);
        run.CLASS_READ.assign(ngrids, nslc, 0.0f);
      },
      kClassTablesFailed);

  // Old fractions per grid. The outlet grid ngrids has no subbasin of its own: its fractions
  // stay 0 (table row ngrids is not an in-basin subbasin, or not a row at all).
  run.debug.Line(mola::FreeLine("   Classes read:"));
  for (int32_t n = 1; n <= ngrids; ++n) {
    if (n < ngrids)
      for (int32_t k = 1; k <= nslc; ++k) run.CLASS_READ(n, k) = run.SLC(n, k);
    if (nslc > 0) LogFractions(run, run.CLASS_READ.row(n), nslc);
  }

  run.debug.Line(mola::FreeLine("There will be", run.classcount + 1, " classes in the shd file"));
  mola::Say("There will be", run.classcount + 1, " classes in the shd file");

  // Second pass: the first classes_found data lines, summed in file order. A new class of 0
  // or less drops its old class.
  in.Rewind();
  for (int line = 0; line < 2; ++line) {
    in.BeginRecord();
    if (in.Skip() != mola::ReadStatus::Ok) in.StopOnError();
  }
  int32_t j = 0;
  std::vector<bool> combined(static_cast<std::size_t>(nslc) + 1, false);  // old classes in a new class
  for (int32_t d = 1; d <= run.classes_found; ++d) {
    std::string name1, name2;
    int32_t i = 0;
    mola::FixedText<16> name;
    in.Read(name1, name2, j, i, name.span());
    CheckClassNumbers(run, in.line_number(), j, i);
    // A line that lacks its name takes it from the next line, so this reading can meet data
    // lines that the first one read otherwise: a new class it did not count has no column.
    if (i > run.classcount)
      StopBadContent(in.line_number(), "new class " + std::to_string(i) + " is above " +
                                           std::to_string(run.classcount) +
                                           ", the largest new class of the lines read first");
    if (i < 1) continue;
    combined[j] = true;
    run.CLASSNAME(i) = name;
    for (int32_t n = 1; n <= ngrids; ++n) run.CLASS_COMB(n, i) = run.CLASS_COMB(n, i) + run.CLASS_READ(n, j);
  }
  in.Close();
  CheckDroppedClasses(run, combined);

  for (int32_t n = 1; n <= ngrids; ++n)
    for (int32_t k = 1; k <= run.classcount; ++k) run.CLASS_READ(n, k) = run.CLASS_COMB(n, k);

  run.debug.Line(mola::FreeLine());
  run.debug.Line(mola::FreeLine("New class count classes"));
  run.debug.Line(mola::FreeLine("                         newclass no", j));
  for (int32_t n = 1; n <= ngrids; ++n) LogFractions(run, run.CLASS_COMB.row(n), run.classcount);

  mola::Say();
  mola::Say("End of GeoData file reached and classes combined");
  mola::Say();
}

}  // namespace bsn
