// The picture, one SVG file: the map grid's frame with its axes in map units, one cell per grid
// coloured by the chosen attribute, the colour legend, the arrows from each grid to its
// downstream grid, the outlet grid marked, cells that hold several grids outlined, and a title.
// Cells are <rect class="grid"> with the grid's number in data-grid and, as their tooltip
// (<title>), the grid and its subbasin; each arrow is one "M x y L x y" piece of a path, from the centre
// of a grid's cell to the centre of its downstream grid's cell: one path for the arrows between
// grids of the basin, one (dashed) for those into the outlet grid, which the table places in
// the map's last cell.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "draw_stages.h"
#include "system/files.h"
#include "system/native_file.h"
#include "system/paths.h"
#include "text/console.h"

namespace shed {

namespace {

// The outline of grids the table places outside the map or has draining into themselves.
constexpr const char* kDoubtfulColour = "#e020c0";
// The outline of a cell that holds more than one grid.
constexpr const char* kSharedColour = "#ff8c00";

// A coordinate of the picture: two decimals are finer than anyone can see.
void Num(std::string& out, double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, std::round(v * 100) / 100, std::chars_format::fixed, 2);
  std::string_view s(text, static_cast<std::size_t>(r.ptr - text));
  while (s.ends_with('0')) s.remove_suffix(1);
  if (s.ends_with('.')) s.remove_suffix(1);
  out.append(s);
}

// A value as the shortest text that reads back the same float (the legend's ends).
std::string FloatText(float v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A sequential colour scale from dark blue through green to yellow, for t in 0..1.
std::string Colour(double t) {
  static constexpr unsigned char kStops[][3] = {
      {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
  constexpr int kLast = 4;
  if (std::isnan(t)) return "#999999";
  t = std::clamp(t, 0.0, 1.0) * kLast;
  const int i = std::min(static_cast<int>(t), kLast - 1);
  const double f = t - i;
  char text[8];
  unsigned char rgb[3];
  for (int k = 0; k < 3; ++k)
    rgb[k] = static_cast<unsigned char>(std::lround(kStops[i][k] + f * (kStops[i + 1][k] - kStops[i][k])));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// A round step for about `count` ticks over `range`.
double TickStep(double range, int count) {
  const double raw = range / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// The values of the ticks along an axis from `origin` over `range` (map units): round values,
// some six of them, never more than kMaxTicks whatever the numbers; none for an empty or
// non-finite range.
constexpr int kMaxTicks = 16;
std::vector<double> TickValues(double origin, double range) {
  std::vector<double> ticks;
  if (!(range > 0) || !std::isfinite(origin) || !std::isfinite(range)) return ticks;
  const double step = TickStep(range, 6);
  const double first = std::ceil(origin / step) * step, last = origin + range + step * 1e-9;
  for (int k = 0; k < kMaxTicks; ++k) {
    const double v = first + k * step;  // not summed: a step lost in a large origin still ends
    if (!(v <= last)) break;
    ticks.push_back(v);
  }
  return ticks;
}

class Svg {
 public:
  Svg(const ShedRun& run, mola::OutFile& out) : run_(run), out_(out), b_(out.buffer()) {}

  double X(int32_t col) const { return run_.left + (col - 0.5) * run_.cell; }
  double Y(int32_t row) const { return run_.top + (run_.header.yCount - row + 0.5) * run_.cell; }

  void Write() {
    b_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    Attr("width", run_.width);
    Attr("height", run_.height);
    b_ += " viewBox=\"0 0 ";
    Num(b_, run_.width);
    b_ += ' ';
    Num(b_, run_.height);
    b_ += "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    Title();
    Frame();
    Cells();
    Doubtful();
    SubbasinOutlines();
    Labels();
    Arrows();
    Outlet();
    Shared();
    Legend();
    b_ += "</svg>\n";
  }

 private:
  // ` name="v"`, v a coordinate or length.
  void Attr(std::string_view name, double v) {
    b_ += ' ';
    b_ += name;
    b_ += "=\"";
    Num(b_, v);
    b_ += '"';
  }

  // A path command and its point: "Mx y", "Lx y".
  void Point(char command, double x, double y) {
    b_ += command;
    Num(b_, x);
    b_ += ' ';
    Num(b_, y);
  }

  // The title's lines (LayOutGrid wraps it to the picture's width).
  void Title() {
    b_ += "<text class=\"title\"";
    Attr("x", run_.left);
    b_ += " y=\"24\" font-size=\"15\">";
    if (run_.title.size() == 1) {
      b_ += Escaped(run_.title.front());
    } else {
      for (std::size_t k = 0; k < run_.title.size(); ++k) {
        b_ += "<tspan";
        Attr("x", run_.left);
        b_ += k == 0 ? " dy=\"0\">" : " dy=\"19\">";
        b_ += Escaped(run_.title[k]) + "</tspan>";
      }
    }
    b_ += "</text>\n";
  }

  // "grid 3, subbasin 3407": a grid as its tooltip names it.
  std::string GridName(int32_t n) const {
    std::string name = "grid " + std::to_string(n);
    if (n == run_.ngrids) return name + ", the outlet grid";
    const int32_t subid = run_.subid.empty() ? 0 : run_.subid[static_cast<std::size_t>(n - 1)];
    return subid != 0 ? name + ", subbasin " + std::to_string(subid) : name;
  }

  // The map's frame, ticks and labels along its lower and left sides, in map units.
  void Frame() {
    const auto& h = run_.header;
    const double w = run_.cell * h.xCount, ht = run_.cell * h.yCount;
    b_ += "<rect class=\"map\"";
    Attr("x", run_.left);
    Attr("y", run_.top);
    Attr("width", w);
    Attr("height", ht);
    b_ += " fill=\"#f4f4f0\" stroke=\"#555555\"/>\n<g class=\"axes\" fill=\"#333333\">\n";
    const double bottom = run_.top + ht;
    auto tick = [&](double x1, double y1, double x2, double y2, double tx, double ty, const char* anchor,
                    double value) {
      b_ += "<line";
      Attr("x1", x1);
      Attr("y1", y1);
      Attr("x2", x2);
      Attr("y2", y2);
      b_ += " stroke=\"#555555\"/><text";
      Attr("x", tx);
      Attr("y", ty);
      b_ += " text-anchor=\"" + std::string(anchor) + "\">";
      Num(b_, value);
      b_ += "</text>\n";
    };
    const double x_range = static_cast<double>(h.xDelta) * h.xCount, y_range = static_cast<double>(h.yDelta) * h.yCount;
    for (const double v : TickValues(h.xOrigin, x_range)) {
      const double x = run_.left + (v - h.xOrigin) / h.xDelta * run_.cell;
      tick(x, bottom, x, bottom + 5, x, bottom + 18, "middle", v);
    }
    for (const double v : TickValues(h.yOrigin, y_range)) {
      const double y = bottom - (v - h.yOrigin) / h.yDelta * run_.cell;
      tick(run_.left - 5, y, run_.left, y, run_.left - 8, y + 4, "end", v);
    }
    const bool ll = run_.is_lat_long;
    b_ += "<text class=\"x-label\"";
    Attr("x", run_.left + w / 2);
    Attr("y", bottom + 40);
    b_ += std::string(" text-anchor=\"middle\">") + (ll ? "longitude (degrees east)" : "x (map units)") +
          "</text>\n<text class=\"y-label\" transform=\"translate(20 ";
    Num(b_, run_.top + ht / 2);
    b_ += std::string(") rotate(-90)\" text-anchor=\"middle\">") + (ll ? "latitude (degrees north)" : "y (map units)") +
          "</text>\n</g>\n";
  }

  // One cell per grid; the outlet grid, whose row holds no attribute, in white.
  void Cells() {
    const double span = static_cast<double>(run_.value_max) - run_.value_min;
    b_ += "<g class=\"grids\" stroke=\"#ffffff\"";
    Attr("stroke-width", std::min(0.5, run_.cell * 0.05));
    b_ += ">\n";
    for (int32_t n = 1; n <= run_.ngrids; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      const double t = span > 0 ? (run_.value[i] - run_.value_min) / span : 0.5;
      b_ += "<rect class=\"grid\" data-grid=\"" + std::to_string(n) + "\"";
      Attr("x", X(run_.col[i]) - run_.cell / 2);
      Attr("y", Y(run_.row[i]) - run_.cell / 2);
      Attr("width", run_.cell);
      Attr("height", run_.cell);
      b_ += " fill=\"";
      b_ += n == run_.ngrids ? std::string("#ffffff") : Colour(std::isnan(run_.value[i]) ? NAN : t);
      b_ += "\"><title>" + GridName(n) + "</title></rect>\n";
      out_.MaybeFlush();
    }
    b_ += "</g>\n";
  }

  // An outline around each grid the table places outside the map or has draining into itself.
  void Doubtful() {
    if (run_.ndoubtful == 0) return;
    b_ += "<path class=\"doubtful\" fill=\"none\" stroke=\"";
    b_ += kDoubtfulColour;
    b_ += "\"";
    Attr("stroke-width", std::clamp(run_.cell * 0.12, 0.3, 3.0));
    b_ += " d=\"";
    const double half = run_.cell * 0.42;
    for (int32_t n = 1; n <= run_.ngrids; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      if (!run_.doubtful[i]) continue;
      const double x = X(run_.col[i]), y = Y(run_.row[i]);
      Point('M', x - half, y - half);
      Point('L', x + half, y - half);
      Point('L', x + half, y + half);
      Point('L', x - half, y + half);
      b_ += 'Z';
      out_.MaybeFlush();
    }
    b_ += "\"/>\n";
  }

  // With --labels, each cell's subid (or grid number) in it, where a cell is large enough to
  // hold one; a cell of several grids shows its first and the count of the others.
  void Labels() {
    if (!run_.labels || run_.cell < 12) return;
    std::vector<int32_t> others(static_cast<std::size_t>(run_.ngrids) + 1, 0);  // by a cell's first grid
    std::vector<bool> hidden(static_cast<std::size_t>(run_.ngrids) + 1, false);
    for (const auto& grids : run_.shared) {
      others[static_cast<std::size_t>(grids.front())] = static_cast<int32_t>(grids.size()) - 1;
      for (std::size_t k = 1; k < grids.size(); ++k) hidden[static_cast<std::size_t>(grids[k])] = true;
    }
    b_ += "<g class=\"labels\" text-anchor=\"middle\" fill=\"#000000\">\n";
    for (int32_t n = 1; n < run_.ngrids; ++n) {
      if (hidden[static_cast<std::size_t>(n)]) continue;
      const auto i = static_cast<std::size_t>(n - 1);
      const int32_t subid = run_.subid.empty() ? 0 : run_.subid[i];
      std::string text = subid != 0 ? std::to_string(subid) : "#" + std::to_string(n);
      if (others[static_cast<std::size_t>(n)] > 0) text += " +" + std::to_string(others[static_cast<std::size_t>(n)]);
      // A label fits its cell: some 0.6 of the font size a character.
      const double size = std::min({11.0, run_.cell * 0.35, run_.cell * 0.9 / (0.6 * static_cast<double>(text.size()))});
      b_ += "<text";
      Attr("x", X(run_.col[i]));
      Attr("y", Y(run_.row[i]) + size * 0.35);
      Attr("font-size", size);
      b_ += ">" + text + "</text>\n";
      out_.MaybeFlush();
    }
    b_ += "</g>\n";
  }

  // A cell that holds more than one grid: outlined, on top of everything, its tooltip listing
  // its grids (each grid's own cell lies under the others).
  void Shared() {
    if (run_.shared.empty()) return;
    b_ += "<g class=\"shared\" fill=\"#ffffff\" fill-opacity=\"0\" stroke=\"";
    b_ += kSharedColour;
    b_ += "\" stroke-dasharray=\"3 2\"";
    Attr("stroke-width", std::clamp(run_.cell * 0.1, 0.3, 2.5));
    b_ += ">\n";
    for (const auto& grids : run_.shared) {
      const auto i = static_cast<std::size_t>(grids.front() - 1);
      b_ += "<rect class=\"shared-cell\"";
      Attr("x", X(run_.col[i]) - run_.cell / 2);
      Attr("y", Y(run_.row[i]) - run_.cell / 2);
      Attr("width", run_.cell);
      Attr("height", run_.cell);
      b_ += "><title>" + std::to_string(grids.size()) + " grids in this cell: ";
      for (std::size_t k = 0; k < grids.size(); ++k) b_ += (k ? "; " : "") + GridName(grids[k]);
      b_ += "</title></rect>\n";
      out_.MaybeFlush();
    }
    b_ += "</g>\n";
  }

  // The subbasins' outlines (--subbasins), one path per subbasin, over the cells and under the
  // arrows: each grid's cell should lie on its subbasin.
  void SubbasinOutlines() {
    if (run_.outlines.outlines.empty()) return;
    const auto& h = run_.header;
    b_ += "<g class=\"subbasins\" fill=\"none\" stroke=\"#1f4e9c\"";
    Attr("stroke-width", std::clamp(run_.cell * 0.06, 0.3, 1.5));
    b_ += ">\n";
    for (const mola::gis::Outline& o : run_.outlines.outlines) {
      b_ += "<path class=\"subbasin\" data-subid=\"" + std::to_string(o.subid) + "\" d=\"";
      for (const std::vector<double>& ring : o.rings) {
        for (std::size_t i = 0; i + 1 < ring.size(); i += 2)
          Point(i == 0 ? 'M' : 'L', run_.left + (ring[i] - h.xOrigin) / h.xDelta * run_.cell,
                run_.top + (h.yCount - (ring[i + 1] - h.yOrigin) / h.yDelta) * run_.cell);
        b_ += 'Z';
      }
      b_ += "\"/>\n";
      out_.MaybeFlush();
    }
    b_ += "</g>\n";
  }

  // The arrows in two paths (into the outlet grid: dashed), their heads in another; lines and
  // heads thin with the cell.
  void Arrows() {
    const double width = std::clamp(run_.cell * 0.08, 0.15, 1.5);
    for (const bool to_outlet : {false, true}) {
      b_ += to_outlet ? "<path class=\"arrows-to-outlet\" fill=\"none\" stroke=\"#d01c1c\" stroke-dasharray=\"6 4\""
                      : "<path class=\"arrows\" fill=\"none\" stroke=\"#202020\"";
      Attr("stroke-width", width);
      b_ += " d=\"";
      for (int32_t n = 1; n < run_.ngrids; ++n) {
        const auto i = static_cast<std::size_t>(n - 1), j = static_cast<std::size_t>(run_.next[i] - 1);
        if (run_.next[i] == 0 || (run_.next[i] == run_.ngrids) != to_outlet) continue;
        Point('M', X(run_.col[i]), Y(run_.row[i]));
        Point('L', X(run_.col[j]), Y(run_.row[j]));
        out_.MaybeFlush();
      }
      b_ += "\"/>\n";
    }
    // Heads where a cell is large enough to show them.
    if (run_.cell < 4) return;
    const double size = run_.cell * 0.3;
    b_ += "<path class=\"arrow-heads\" fill=\"#202020\" d=\"";
    for (int32_t n = 1; n < run_.ngrids; ++n) {
      const auto i = static_cast<std::size_t>(n - 1), j = static_cast<std::size_t>(run_.next[i] - 1);
      if (run_.next[i] == 0) continue;
      const double x1 = X(run_.col[i]), y1 = Y(run_.row[i]), x2 = X(run_.col[j]), y2 = Y(run_.row[j]);
      const double len = std::hypot(x2 - x1, y2 - y1);
      if (len < size) continue;
      const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
      Point('M', x2, y2);
      Point('L', x2 - ux * size - uy * size * 0.45, y2 - uy * size + ux * size * 0.45);
      Point('L', x2 - ux * size + uy * size * 0.45, y2 - uy * size - ux * size * 0.45);
      b_ += 'Z';
      out_.MaybeFlush();
    }
    b_ += "\"/>\n";
  }

  void Outlet() {
    const auto i = static_cast<std::size_t>(run_.ngrids - 1);
    b_ += "<circle class=\"outlet\" data-grid=\"" + std::to_string(run_.ngrids) + "\"";
    Attr("cx", X(run_.col[i]));
    Attr("cy", Y(run_.row[i]));
    Attr("r", std::max(4.0, run_.cell * 0.45));
    b_ += " fill=\"none\" stroke=\"#d01c1c\" stroke-width=\"2\"/>\n<text class=\"outlet-label\"";
    Attr("x", X(run_.col[i]) - std::max(6.0, run_.cell * 0.6));
    Attr("y", Y(run_.row[i]) + std::max(16.0, run_.cell * 0.9));
    b_ += " text-anchor=\"end\" fill=\"#d01c1c\">outlet grid " + std::to_string(run_.ngrids) + "</text>\n";
  }

  // A colour bar from the smallest value (below) to the largest (above).
  void Legend() {
    const double x = run_.left + run_.cell * run_.header.xCount + 30, y = run_.top + 30;
    const double h = std::min(240.0, run_.height - y - 80);
    b_ += "<defs><linearGradient id=\"scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (int k = 0; k <= 4; ++k)
      b_ += "<stop offset=\"" + std::to_string(k * 25) + "%\" stop-color=\"" + Colour(k / 4.0) + "\"/>";
    b_ += "</linearGradient></defs>\n<g class=\"legend\">\n<text";
    Attr("x", x);
    Attr("y", y - 8);
    b_ += ">" + Escaped(AttributeName(run_)) + "</text>\n<rect";
    Attr("x", x);
    Attr("y", y);
    b_ += " width=\"18\"";
    Attr("height", h);
    b_ += " fill=\"url(#scale)\" stroke=\"#555555\"/>\n<text class=\"legend-max\"";
    Attr("x", x + 24);
    Attr("y", y + 10);
    b_ += ">" + FloatText(run_.value_max) + "</text>\n<text class=\"legend-min\"";
    Attr("x", x + 24);
    Attr("y", y + h);
    b_ += ">" + FloatText(run_.value_min) + "</text>\n";
    if (run_.ndoubtful > 0) {
      b_ += "<rect class=\"legend-doubtful\"";
      Attr("x", x);
      Attr("y", y + h + 24);
      b_ += " width=\"18\" height=\"18\" fill=\"none\" stroke=\"";
      b_ += kDoubtfulColour;
      b_ += "\" stroke-width=\"2\"/>\n<text class=\"legend-doubtful-text\"";
      Attr("x", x + 24);
      Attr("y", y + h + 30);
      b_ += "><tspan>" + std::to_string(run_.ndoubtful) + (run_.ndoubtful == 1 ? " grid" : " grids") +
            " outside the map</tspan><tspan";
      Attr("x", x + 24);
      b_ += " dy=\"15\">or draining into itself</tspan></text>\n";
    }
    if (!run_.shared.empty()) {
      std::size_t grids = 0;
      for (const auto& cell : run_.shared) grids += cell.size();
      const double at = y + h + (run_.ndoubtful > 0 ? 64 : 24);
      b_ += "<rect class=\"legend-shared\"";
      Attr("x", x);
      Attr("y", at);
      b_ += " width=\"18\" height=\"18\" fill=\"none\" stroke=\"";
      b_ += kSharedColour;
      b_ += "\" stroke-dasharray=\"3 2\" stroke-width=\"2\"/>\n<text class=\"legend-shared-text\"";
      Attr("x", x + 24);
      Attr("y", at + 6);
      b_ += "><tspan>" + std::to_string(run_.shared.size()) + (run_.shared.size() == 1 ? " cell holds " : " cells hold ") +
            std::to_string(grids) + "</tspan><tspan";
      Attr("x", x + 24);
      b_ += " dy=\"15\">grids (see its tooltip)</tspan></text>\n";
    }
    b_ += "</g>\n";
  }

  const ShedRun& run_;
  mola::OutFile& out_;
  std::string& b_;
};

}  // namespace

namespace {

constexpr std::string_view kDefaultPicture = "basin\\new_GeoData.svg";

// The picture's place when it is not the default, which is resolved as the programs resolve
// their names: -o, or the table's name with .svg beside it.
std::filesystem::path PicturePath(const ShedRun& run) {
  if (!run.output.empty()) return run.output;
  std::filesystem::path beside = run.input;
  beside.replace_extension(".svg");
  return beside;
}

}  // namespace

void CheckPicture(ShedRun& run) {
  if (run.to_standard_output) return;
  std::filesystem::path picture;
  std::string name;
  if (run.output.empty() && run.input.empty()) {
    name = kDefaultPicture;
    mola::ResolvedPath resolved = mola::ResolvePath(kDefaultPicture);
    if (!resolved.ok()) return;  // the table is not there either: its reading stops
    picture = std::move(resolved.path);
  } else {
    picture = PicturePath(run);
    name = mola::PathText(picture);
  }
  mola::CheckResultPlace(picture, name);
  const std::filesystem::path table = run.input.empty() ? mola::ResolvePath("basin\\new_GeoData.txt").path : run.input;
  std::error_code ec;
  if (!table.empty() && std::filesystem::equivalent(table, picture, ec))
    throw mola::Error(mola::Fault::Create, name, 0,
                      "it is the table this run reads, which the picture would replace: name another picture");
}

void WriteSvg(ShedRun& run) {
  mola::OutFile out;
  if (run.to_standard_output)
    out.CreateStandardOutput();
  else if (run.output.empty() && run.input.empty())
    out.Create(kDefaultPicture, mola::FileRole::Result);
  else
    out.CreatePath(PicturePath(run), mola::FileRole::Result);
  Svg(run, out).Write();
  out.Close();
  mola::Say("Wrote", out.name());
}

}  // namespace shed
