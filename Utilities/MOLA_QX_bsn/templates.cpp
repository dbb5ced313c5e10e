// The two templates the user adapts for the target model: the list of reported
// attributes basin\qxo_spec.new (one line per attribute, per class for the class attributes)
// and the point-data locations basin\new.pdl (one station of each kind at the grid centre).
#include <optional>
#include <iterator>
#include <string>
#include <string_view>

#include "base/error.h"
#include "bsn_stages.h"
#include "map_grid_lines.h"
#include "run.h"
#include "system/files.h"
#include "text/console.h"
#include "text/edit.h"
#include "text/freeform.h"

namespace bsn {

namespace {

// flag is written as the line's first character, before the attribute number and the label.
struct SingleAttribute {
  char flag;
  std::string_view label;
};

// Their order gives the single attributes the numbers 1 to 17.
constexpr SingleAttribute kSingleAttributes[] = {
    {'1', " Temperature"},
    {'0', " Precipitation"},
    {'1', " Cumulative Precipitation "},
    {'0', " Lower Zone Storage Class "},
    {'0', " Ground Water Discharge m^3/s "},
    {'0', " Grid Runoff"},
    {'1', " Observed Outflow"},
    {'1', " Computed Outflow"},
    {'1', " Weighted SWE"},
    {'0', " Wetland Depth"},
    {'0', " Channel Depth"},
    {'0', " Wetland Storage in m^3"},
    {'0', " Wetland Outflow in m^3/s"},
    {'1', " Cumulative ET"},
    {'1', " Bankfull"},
    {'1', " totUZS"},
    {'1', " API"},
};

// One line per class in each group; the last class of a group may carry its own label.
struct ClassGroup {
  std::string_view label;
  // When set, only the class numbered classcount gets this label.
  std::string_view last_class_label;  // empty: the same label for every class
};

constexpr ClassGroup kClassGroups[] = {
    {" Depression Storage Class ", {}},
    {" Depression Storage (Snow) Class ", {}},
    {" Snow Water Equivalent Class ", {}},
    {" Snow Covered Area Class ", {}},
    {" Upper Zone Storage Class ", " Upper Zone Storage Deficit "},
    {" Upper Zone Storage (Snow) Class ", {}},
    {" Surface Flow m^3/s Class ", {}},
    {" Surface Flow (snow) m^3/s Class ", {}},
    {" Interflow m^3/s Class ", {}},
    {" Interflow (snow) m^3/s Class", {}},
    {" Recharge mm Class ", {}},
    {" Recharge mm (snow) Class ", {}},
    {" PET (average) mm Class ", {}},
    {" ET (cummulative) mm Class ", {}},
    {" Sublimation Cummulative) mm (snow) Class ", {}},
    {" Heat deficit mm (snow) Class ", {}},
};

// These counts give the AttributeCount in the header.
constexpr int32_t kSingleCount = static_cast<int32_t>(std::size(kSingleAttributes));
constexpr int32_t kGroupCount = static_cast<int32_t>(std::size(kClassGroups));

// A file that cannot be created is not fatal: a warning is given and qxo_spec_written stays false,
// so FinishRun does not name the file.
void WriteOutputAttributeList(BasinRun& run) {
  mola::OutFile out;
  if (const std::optional<mola::Error> e = out.TryCreate("basin\\qxo_spec.new", mola::FileRole::Result)) {
    mola::Say("unable to open a new qxo_spec.new file");
    mola::Say("program not aborted but file not written");
    mola::Say();
    mola::Warn("basin\\qxo_spec.new is not written, the run goes on without it: " + e->message());
    return;
  }
  std::string& b = out.buffer();
  out.Line("  7.0 Version Number");
  // AttributeCount is 16 lines per class plus 17: with 3 classes, 16 * 3 + 17 = 65, written 5
  // wide.
  mola::EditI(b, kGroupCount * run.classcount + kSingleCount, 5);
  b.append(" AttributeCount");
  out.EndLine();
  out.Line("   24 ReportingTimeStep Hours");
  out.Line("    0 Start Reporting Time for GreenKenue (hr)");
  out.Line("    0 End Reporting Time for GreenKenue (hr)");

  // The numbering runs on from the single attributes into the class lines, so the first class line
  // is number 18.
  int32_t number = 0;
  for (const SingleAttribute& a : kSingleAttributes) {
    b.push_back(a.flag);
    mola::EditI(b, ++number, 4);
    b.append(a.label);
    out.EndLine();
  }
  for (const ClassGroup& g : kClassGroups) {
    for (int32_t c = 1; c <= run.classcount; ++c) {
      // With 3 classes, class 3 of the Upper Zone Storage group is written as " Upper Zone Storage
      // Deficit " and 3; every other group keeps its label.
      const bool own_label = c == run.classcount && !g.last_class_label.empty();
      // Every class line is written with the flag '0'.
      b.push_back('0');
      mola::EditI(b, ++number, 4);
      b.append(own_label ? g.last_class_label : g.label);
      mola::EditI(b, c, 2);
      out.EndLine();
    }
  }
  out.Close();
  // Set only after the file is closed.
  run.qxo_spec_written = true;
  mola::Say("qxo_spec.new  written");
}

// Unlike the attribute list, a file that cannot be created stops the run.
void WritePointData(BasinRun& run) {
  mola::OutFile out;
  if (std::optional<mola::Error> e = out.TryCreate("basin\\new.pdl", mola::FileRole::Result))
    mola::Stop({"problems opening file new.pdl   ios= " + std::to_string(e->code), e->message()},
               "program aborted in inpgrd @ 44");
  // ZONE is changed in the run itself, so the :Zone line and every later use of run.ZONE see "00".
  run.ZONE = "00";
  // The grid centre: with XORIGIN 100, XCOUNT 10 and XDELTA 2, xc is 100 + 5 * 2 = 110.
  const float xc = run.XORIGIN + (static_cast<float>(run.XCOUNT) * 0.5f) * run.XDELTA;
  const float yc = run.YORIGIN + (static_cast<float>(run.YCOUNT) * 0.5f) * run.YDELTA;
  // The free-form station line serves the precipitation, snow-course and temperature stations.
  const std::string station = mola::FreeLine(xc, yc, "  centerville");
  // The flow station and reservoir lines instead give the centre in fixed fields, 10 wide with no
  // decimals.
  auto fixed_station = [&](std::string_view rest) {
    std::string& b = out.buffer();
    mola::EditF(b, xc, 10, 0);
    mola::EditF(b, yc, 10, 0);
    b.append("  centerville");
    b.append(rest);
    out.EndLine();
  };

  out.Line("#");
  out.Line(":FileType             bsnm.pdl");
  WriteTextFieldLine(out, ":Projection          ", run.PROJECTION);
  WriteTextFieldLine(out, ":Ellipsoid           ", run.ELLIPSOID);
  WriteTextFieldLine(out, ":Zone                ", run.ZONE);
  out.Line("#");
  WriteGridGeometryLines(out, run);
  out.Line("#");
  out.Line(":NoPrecipStations     1");
  out.Line("#");
  out.Line(station);
  out.Line("#");
  out.Line(":NoSnowCourses        1");
  out.Line("#");
  out.Line(station);
  out.Line("#");
  out.Line(":NoTempStations       1");
  out.Line("#");
  out.Line(station);
  out.Line("#");
  out.Line(":NoFlowStations       1");
  out.Line("#");
  fixed_station(" 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0");
  out.Line("#");
  out.Line(":NoReservoirs         1");
  out.Line("#");
  fixed_station(" 0.000E+00 0.000E+00 0.000E+00 0.000E+00  0.000E+00");
  out.Line("#");
  out.Line(":NoDamageSites        1");
  out.Line("#");
  out.Close();
  mola::Say("new.pdl  written");
}

}  // namespace

void WriteTemplates(BasinRun& run) {
  WriteOutputAttributeList(run);
  WritePointData(run);
}

void FinishRun(BasinRun& run) {
  // Everything is written before the run says so.
  run.debug.Close();
  mola::Say();
  mola::Say("Please rename for target watershed");
  mola::SayKept(mola::FreeLine("Normal ending"));
  // A console that is not quiet has shown the lines above, and nothing more is said.
  if (!run.quiet) return;
  // A quiet console has shown none of the lines above: one line says what was written.
  mola::SayKept("Wrote basin\\new_GeoData.txt (" + std::to_string(run.ngrids) + " grids: " + std::to_string(run.naa) +
                " subbasins of the basin and the outlet grid; " + std::to_string(run.classcount) +
                " land classes; a map grid of " + std::to_string(run.XCOUNT) + " x " + std::to_string(run.YCOUNT) +
                " cells), basin\\localGeoData.txt, basin\\inBasin.xyz, " +
                (run.qxo_spec_written ? "basin\\qxo_spec.new, " : "") + "basin\\new.pdl and debug\\make_MOLA_bsn.txt" +
                (run.trace ? ", with the trace basin\\junk_GeoData.txt," : "") + " in " + mola::WorkingFolderText());
}

}  // namespace bsn
