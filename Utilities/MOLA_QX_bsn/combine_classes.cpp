// Land-class combination: basin\class_combine.csv maps the fine classes of the subbasin table
// (old classes, the SLC columns) onto the coarser classes of the grid model (new classes), and
// the fractions of all old classes of a new class are summed for every grid.
#include <cctype>
#include <string>
#include <string_view>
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

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the column titles of line 2 name a sixth column "role" (in any letter case): then
// each data line may give its new class a role after the new class name. Older files, whose
// sixth value, if any, is read by nobody, read as they always have.
bool HasRoleColumn(std::string_view titles) {
  mola::FreeReader line;
  line.AttachText(titles, kFileName);
  std::string t[6];
  if (line.TryRead(t[0], t[1], t[2], t[3], t[4], t[5]) != mola::ReadStatus::Ok) return false;
  return Lower(t[5]) == kRoleTitle;
}

// The role a data line gives its new class: the value after the new class name, read from the
// rest of the line; "" for none.
std::string RoleOfLine(std::string_view rest, int64_t line_no) {
  mola::FreeReader line;
  line.AttachText(rest, kFileName, line_no);
  std::string role;
  if (line.TryRead(role) != mola::ReadStatus::Ok) return {};
  role = Lower(role);
  if (role.empty() || role == kPerviousRole || role == kImperviousRole || role == kWetlandRole) return role;
  StopBadContent(line_no, "the role " + mola::Quoted(role) + " is none of " + std::string(kPerviousRole) + ", " +
                              std::string(kImperviousRole) + ", " + std::string(kWetlandRole) +
                              " (or nothing, for a class without a role)");
}

// The roles the data lines give, with the line of each.
struct RolesOfFile {
  ClassRoles classes;
  int64_t line[3] = {};
  // Notes the role `role` of new class `i`, given on line `line_no`.
  void Add(std::string_view role, int32_t i, int64_t line_no) {
    const int k = role == kPerviousRole ? 0 : role == kImperviousRole ? 1 : 2;
    int32_t& c = k == 0 ? classes.pervious : k == 1 ? classes.impervious : classes.wetland;
    if (i < 1)
      StopBadContent(line_no, "the role " + std::string(role) + " is given to the new class " + std::to_string(i) +
                                  ", which drops its old class: a role needs a new class of 1 or more");
    if (c != 0 && c != i)
      StopBadContent(line_no, "the role " + std::string(role) + " is given to new class " + std::to_string(i) +
                                  ", but line " + std::to_string(line[k]) + " gives it to new class " +
                                  std::to_string(c) + ": each role belongs to one new class");
    c = i;
    line[k] = line_no;
  }
};

// "class 3 (Wetland)".
std::string ClassText(const BasinRun& run, int32_t c) {
  return "class " + std::to_string(c) + " " + mola::Quoted(run.CLASSNAME(c).trimmed());
}

// The roles in effect: an option names a role before the file does; a role named by neither
// keeps its place. Each must be a new class, and no class may hold two roles.
void ResolveRoles(BasinRun& run, const RolesOfFile& file) {
  const int32_t count = run.classcount;
  struct Role {
    std::string_view name, option, place;
    int32_t given, in_file, by_place;
    int64_t line;
    int32_t* in_effect;
  } roles[] = {
      {kPerviousRole, "--pervious-class", "class 1", run.roles_given.pervious, file.classes.pervious, 1, file.line[0],
       &run.roles.pervious},
      {kImperviousRole, "--impervious-class", "the last class", run.roles_given.impervious,
       file.classes.impervious, count, file.line[1], &run.roles.impervious},
      {kWetlandRole, "--wetland-class", "the third class from the end", run.roles_given.wetland,
       file.classes.wetland, count - 2, file.line[2], &run.roles.wetland},
  };
  run.roles_named = false;
  std::string why[3];
  bool named[3] = {};
  for (int k = 0; k < 3; ++k) {
    Role& r = roles[k];
    if (r.given != 0) {
      if (r.given > count)
        throw mola::Error(mola::Fault::Input, std::string(r.option) + " " + std::to_string(r.given) +
                                                  ": there are " + std::to_string(count) + " new classes in " +
                                                  kFileName);
      *r.in_effect = r.given;
      why[k] = std::string(r.option);
    } else if (r.in_file != 0) {
      *r.in_effect = r.in_file;
      why[k] = std::string(kFileName) + " line " + std::to_string(r.line);
    } else {
      *r.in_effect = r.by_place;
      why[k] = std::string(r.place) + ", by its place";
      continue;
    }
    run.roles_named = named[k] = true;
  }
  // Two roles on one class: refused when one of them is named (by their places alone, with
  // three classes, the wetland is class 1, as it always has been).
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if ((named[a] || named[b]) && *roles[a].in_effect == *roles[b].in_effect)
        throw mola::Error(mola::Fault::Input,
                          "the " + std::string(roles[a].name) + " class (" + why[a] + ") and the " +
                              std::string(roles[b].name) + " class (" + why[b] + ") are both " +
                              ClassText(run, *roles[a].in_effect) +
                              "; the impervious and wetland steps need three classes: name the roles with " +
                              std::string(roles[0].option) + ", " + std::string(roles[1].option) + ", " +
                              std::string(roles[2].option) + " or the role column of " + kFileName);
  if (run.roles_named)
    mola::Say("Class roles:", std::string(kPerviousRole), run.roles.pervious, std::string(kImperviousRole),
              run.roles.impervious, std::string(kWetlandRole), run.roles.wetland);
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
  if (const std::optional<mola::Error> e = in.TryOpen(kFileName, mola::OpenMode::MustExist)) {
    // A name the system refuses (a folder, a FIFO, no access) is said as it is; not found otherwise.
    mola::Stop({e->code != 0 ? e->message() : std::string("class_combine.csv not found")},
               "Program aborted in bsn @ 211");
  }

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

  const bool role_column = s2 == mola::ReadStatus::Ok && HasRoleColumn(in.line_in_hand());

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
  RolesOfFile roles;
  mola::CutNames cut{std::string(kFileName)};
  for (int32_t d = 1; d <= run.classes_found; ++d) {
    std::string name1, name2, long_name;
    int32_t i = 0;
    in.Read(name1, name2, j, i, long_name);
    const mola::FixedText<16> name(long_name);
    cut.Check(long_name, name.size(), [&] { return "line " + std::to_string(in.line_number()); });
    CheckClassNumbers(run, in.line_number(), j, i);
    if (role_column) {
      const std::string role = RoleOfLine(in.rest_of_line(), in.line_number());
      if (!role.empty()) roles.Add(role, i, in.line_number());
    }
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
  cut.Warn();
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
  ResolveRoles(run, roles);
}

}  // namespace bsn
