// GIS vector layers through GDAL/OGR, their points transformed with PROJ (through GDAL) from the
// layer's coordinate system into the map grid's. Both systems use the traditional GIS order of
// axes, x = easting or longitude and y = northing or latitude, whatever the authority's order
// says, so that no axis swaps unseen. GDAL's messages are taken, not printed: they end up in
// the Error that stops the run.
#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <cpl_error.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gis/layer_reader.h"
#include "system/native_file.h"
#include "text/numbers.h"

namespace mola::gis {

// Reads GIS vector layers with GDAL/OGR into subbasin positions or polygon outlines, and finds
// which numeric fields hold a given set of subids. Each public reader first creates a
// GdalMessages, so GDAL's failure text can be added to its errors. It then calls Open to choose
// and probe the layer, and checks the subid field and the layer's coordinate system before it
// reads any feature. It gathers every point into flat xs/ys arrays, transforms them all at once
// with Transform, and writes them back by index. Every failure throws an Error that names the
// feature or the layer.
bool GisLayersBuiltIn() { return true; }

namespace detail {

namespace {

// GDAL's drivers, registered once per process, whichever thread reads first.
void RegisterDrivers() {
  static std::once_flag once;
  // call_once makes concurrent first readers wait until GDALAllRegister has finished, so no thread
  // opens a file while the drivers are only partly registered.
  std::call_once(once, [] { GDALAllRegister(); });
}

// While it lives, GDAL's messages on this thread are kept here instead of being printed.
class GdalMessages {
 public:
  // The pusher installs Keep, with this object as its user data, for the current thread, and
  // removes it when the object is destroyed. Messages outside its lifetime are handled as they
  // were before.
  GdalMessages() : pusher_(&Keep, this) {}
  // The last failure GDAL reported, as ": its words", or "".
  std::string Said() const { return last_.empty() ? std::string() : " (GDAL: " + last_ + ")"; }

 private:
  // Keeps only failures and fatal errors and drops warnings and debug notes. Each new failure
  // overwrites the one before, so Said reports the most recent.
  static void CPL_STDCALL Keep(CPLErr kind, CPLErrorNum, const char* text) {
    auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
    if (self && kind >= CE_Failure && text) self->last_ = text;
  }
  CPLErrorHandlerPusher pusher_;
  std::string last_;
};

// Converts each byte through unsigned char, because std::toupper on a negative char value is
// undefined.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Strips blanks and tabs at both ends; empty or all-blank input gives an empty string. Example: "
// UTM\t" gives "UTM".
std::string Trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

// Appended to every refusal that GridSystem throws, so each of them lists the same accepted
// combinations.
const char* const kSupportedSystems =
    "the programs state :Projection LATLONG (degrees) or UTM (with :Zone 1 to 60) on :Ellipsoid WGS84, NAD83, NAD27, "
    "WGS72 or GRS80";

// The geographic system of a grid's ellipsoid, as GDAL's well-known names give it.
std::optional<std::string> GeographicOf(std::string_view ellipsoid) {
  // Matching ignores letter case and surrounding blanks, so " wgs 84 " is taken as WGS84. Any
  // other ellipsoid gives nullopt, and GridSystem refuses it.
  const std::string e = Upper(Trimmed(ellipsoid));
  if (e == "WGS84" || e == "WGS 84") return "WGS84";
  if (e == "NAD83") return "NAD83";
  if (e == "NAD27") return "NAD27";
  if (e == "WGS72") return "WGS72";
  if (e == "GRS80") return "EPSG:4258";  // ETRS89, whose ellipsoid GRS 1980 is
  return std::nullopt;
}

// The map grid's coordinate system: on the grid's ellipsoid, in degrees (LATLONG) or in the
// UTM zone's metres (northern hemisphere unless `south`). Stops when milk.map does not state
// one that the programs know.
OGRSpatialReference GridSystem(const MapSystem& grid, bool south) {
  const std::string projection = Upper(Trimmed(grid.projection)), zone_text = Trimmed(grid.zone);
  const std::optional<std::string> geographic = GeographicOf(grid.ellipsoid);
  // Builds the Error but does not throw it; each caller throws it. Every refusal therefore carries
  // the same advice after its own first part.
  auto refuse = [&](const std::string& what) -> Error {
    return Error(Fault::Input, grid.source, 0,
                 what + ", which the programs cannot state as a coordinate system to transform the layer into; " +
                     kSupportedSystems + ". State the grid's system so, or give a plain positions table whose "
                     "coordinates are already in the grid's system");
  };
  // The ellipsoid is checked before the projection, so an unknown ellipsoid is the one reported
  // even when the projection is unknown too.
  if (!geographic)
    throw refuse("the map grid's :Ellipsoid is " + Quoted(Trimmed(grid.ellipsoid)));
  OGRSpatialReference srs;
  if (projection == "LATLONG") {
    if (srs.SetWellKnownGeogCS(geographic->c_str()) != OGRERR_NONE)
      throw refuse("the map grid's :Ellipsoid is " + Quoted(Trimmed(grid.ellipsoid)));
  } else if (projection == "UTM") {
    int32_t zone = 0;
    // Text that is not an integer, or a zone outside 1 to 60, is refused before any system is
    // built.
    if (!ParseInt32(zone_text, zone) || zone < 1 || zone > 60)
      throw refuse("the map grid's :Projection is UTM with :Zone " + Quoted(zone_text) + " (a zone is 1 to 60)");
    // Example: zone 33 on WGS84 with south false gives the name "UTM zone 33N on WGS84". This name
    // appears only in Describe's messages.
    srs.SetProjCS(("UTM zone " + std::to_string(zone) + (south ? "S" : "N") + " on " + Trimmed(grid.ellipsoid)).c_str());
    // The geographic system is set before SetUTM, so the projection rests on the grid's datum;
    // TRUE selects the northern hemisphere.
    if (srs.SetWellKnownGeogCS(geographic->c_str()) != OGRERR_NONE || srs.SetUTM(zone, south ? FALSE : TRUE) != OGRERR_NONE)
      throw refuse("the map grid's :Projection is UTM on :Ellipsoid " + Quoted(Trimmed(grid.ellipsoid)));
  } else {
    throw refuse("the map grid's :Projection is " + Quoted(Trimmed(grid.projection)));
  }
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// Gives the name, plus AUTHORITY:CODE when both are known, for example "WGS 84 (EPSG:4326)". It is
// used only in messages.
std::string Describe(const OGRSpatialReference& srs) {
  std::string s = srs.GetName() ? srs.GetName() : "unnamed";
  const char* authority = srs.GetAuthorityName(nullptr);
  const char* code = srs.GetAuthorityCode(nullptr);
  if (authority && code) s += std::string(" (") + authority + ":" + code + ")";
  return s;
}

// An open layer of a file, with the names messages give it.
struct OpenLayer {
  // dataset owns the file. layer points into it and stays valid only while dataset is held, so an
  // OpenLayer must outlive every use of its layer.
  GDALDatasetUniquePtr dataset;
  OGRLayer* layer = nullptr;
  std::string file, name;
  // feature is the OGR feature id, which is not necessarily a 0-based position in the layer.
  std::string Where(int64_t feature) const {
    return "feature " + std::to_string(feature) + " of layer " + Quoted(name) + " in " + file;
  }
  std::string Layer() const { return "layer " + Quoted(name) + " of " + file; }
};

// Opens source.file read-only as vector data and chooses a layer. Without a layer name, a dataset
// with exactly one layer gives that layer; a dataset with none or with several stops, listing the
// layer names it holds.
OpenLayer Open(const LayerSource& source, GdalMessages& messages) {
  RegisterDrivers();
  OpenLayer open;
  open.file = source.shown;
  const std::string path = PathText(source.file);
  // GDAL's reason for a failed open is caught by messages, which is alive for this whole call, and
  // Said appends it to the Error.
  open.dataset.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!open.dataset)
    throw Error(Fault::Open, source.shown, 0,
                "GDAL reads no vector layer from it" + messages.Said() +
                    ": give a layer that GDAL reads (GeoPackage, shapefile, GeoJSON, ...), or a plain positions table "
                    "whose first line names the columns subid, x and y");
  const int count = open.dataset->GetLayerCount();
  std::string names;
  // The list of names is built before the layer is chosen, only so the messages below can show it.
  for (int i = 0; i < count; ++i) names += (i ? ", " : "") + Quoted(open.dataset->GetLayer(i)->GetName());
  if (!source.layer.empty()) {
    open.layer = open.dataset->GetLayerByName(source.layer.c_str());
    if (!open.layer)
      throw Error(Fault::Input, source.shown, 0,
                  "holds no layer " + Quoted(source.layer) + (count ? "; its layers: " + names : "; it holds no layer"));
  } else if (count == 1) {
    open.layer = open.dataset->GetLayer(0);
  } else if (count == 0) {
    throw Error(Fault::Input, source.shown, 0, "holds no layer");
  } else {
    throw Error(Fault::Input, source.shown, 0,
                "holds " + std::to_string(count) + " layers (" + names + "): name one as " + source.shown + ":LAYER");
  }
  open.name = open.layer->GetName();
  // An empty layer says so before it is asked for fields, which an empty GeoJSON lacks.
  open.layer->ResetReading();
  if (!OGRFeatureUniquePtr(open.layer->GetNextFeature()))
    throw Error(Fault::Input, source.shown, 0, open.Layer() + " holds no features: it gives no subbasin a position");
  // The probe moved the read cursor; resetting it lets the caller's loop start again at the first
  // feature.
  open.layer->ResetReading();
  return open;
}

// Text fields count, because a text value such as "12" can still be read as a number. FieldNames
// with numbers_only, in contrast, lists only the numeric types.
bool HoldsNumbers(OGRFieldType type) {
  return type == OFTInteger || type == OFTInteger64 || type == OFTReal || type == OFTString;
}

// The index of the field named `name` in any letter case, or -1.
int FieldIndex(OGRFeatureDefn& defn, std::string_view name) {
  for (int i = 0; i < defn.GetFieldCount(); ++i)
    if (SameName(defn.GetFieldDefn(i)->GetNameRef(), name)) return i;
  return -1;
}

// Gives the names quoted and joined by commas for messages, or "none" when no field qualifies.
std::string FieldNames(OGRFeatureDefn& defn, bool numbers_only) {
  std::string s;
  for (int i = 0; i < defn.GetFieldCount(); ++i) {
    const OGRFieldDefn* f = defn.GetFieldDefn(i);
    if (numbers_only && f->GetType() != OFTInteger && f->GetType() != OFTInteger64 && f->GetType() != OFTReal) continue;
    s += (s.empty() ? "" : ", ") + Quoted(f->GetNameRef());
  }
  return s.empty() ? "none" : s;
}

// The subid field: the one named, or the one named subid in any letter case.
int SubidField(const OpenLayer& open, std::string_view named) {
  OGRFeatureDefn& defn = *open.layer->GetLayerDefn();
  const std::string_view name = named.empty() ? std::string_view("subid") : named;
  const int i = FieldIndex(defn, name);
  if (i < 0)
    throw Error(Fault::Input, open.file, 0,
                open.Layer() + " has no field " + Quoted(name) + (named.empty() ? " (in any letter case)" : "") +
                    ": name the field of the subids with --subid-field NAME; its fields holding numbers: " +
                    FieldNames(defn, true));
  // Fields of types such as dates, binary data or lists are refused here, so SubidOf only ever
  // meets integers, reals or text.
  if (!HoldsNumbers(defn.GetFieldDefn(i)->GetType()))
    throw Error(Fault::Input, open.file, 0,
                open.Layer() + ": its field " + Quoted(defn.GetFieldDefn(i)->GetNameRef()) + " holds " +
                    OGRFieldDefn::GetFieldTypeName(defn.GetFieldDefn(i)->GetType()) +
                    " values, not subids: name the field of the subids with --subid-field NAME");
  return i;
}

// The subid of a feature: an integer, a real without a fraction, or a text of either.
int32_t SubidOf(const OpenLayer& open, OGRFeature& f, int field) {
  const char* name = f.GetFieldDefnRef(field)->GetNameRef();
  // An unset or null subid stops the whole read; the feature is not skipped.
  if (!f.IsFieldSetAndNotNull(field))
    throw Error(Fault::Input, open.file, 0,
                open.Where(f.GetFID()) + " has no value in its subid field " + Quoted(name) +
                    ": every feature needs its subid");
  int32_t subid = 0;
  double v = 0;
  std::string shown;
  switch (f.GetFieldDefnRef(field)->GetType()) {
    // An Integer field is already 32-bit, so it needs no range check.
    case OFTInteger: return f.GetFieldAsInteger(field);
    case OFTInteger64:
      // 64-bit values go through a double and WholeSubid's range check: 42 is taken, 5000000000 is
      // refused.
      v = static_cast<double>(f.GetFieldAsInteger64(field));
      shown = std::to_string(f.GetFieldAsInteger64(field));
      break;
    case OFTReal:
      v = f.GetFieldAsDouble(field);
      shown = Number(v);
      break;
    default: {
      shown = f.GetFieldAsString(field);
      // Text is tried as an integer first, then as a real. "17" and "17.0" both give 17; "17.5" is
      // refused, and so is "abc", through NaN, which WholeSubid never accepts.
      if (ParseInt32(shown, subid)) return subid;
      if (!ParseFloat64(shown, v)) v = std::numeric_limits<double>::quiet_NaN();
    }
  }
  if (WholeSubid(v, subid)) return subid;
  throw Error(Fault::Input, open.file, 0,
              open.Where(f.GetFID()) + ": its subid field " + Quoted(name) + " holds " + shown +
                  ", which is not a subid (a whole number within 32 bits): name a field of whole-number subids "
                  "with --subid-field NAME, or correct the feature");
}

// Reads only the fields asked for (and the geometry): the others cost time on wide layers.
void IgnoreOtherFields(OGRLayer& layer, const std::vector<int>& keep) {
  OGRFeatureDefn& defn = *layer.GetLayerDefn();
  std::vector<std::string> names;
  for (int i = 0; i < defn.GetFieldCount(); ++i)
    if (std::find(keep.begin(), keep.end(), i) == keep.end()) names.emplace_back(defn.GetFieldDefn(i)->GetNameRef());
  // OGR_STYLE is OGR's special field for the feature's style string, which is never needed here.
  names.emplace_back("OGR_STYLE");
  std::vector<const char*> list;
  for (const std::string& n : names) list.push_back(n.c_str());
  // SetIgnoredFields takes an array of names that ends with a null pointer.
  list.push_back(nullptr);
  layer.SetIgnoredFields(list.data());
}

// Returns a reference owned by the layer; Transform copies it before it changes the axis strategy.
const OGRSpatialReference& LayerSystem(const OpenLayer& open) {
  const OGRSpatialReference* srs = open.layer->GetSpatialRef();
  if (!srs)
    throw Error(Fault::Input, open.file, 0,
                open.Layer() + " has no coordinate system, so its coordinates cannot be placed on the map grid: "
                               "assign the layer its system (for example ogr2ogr -a_srs EPSG:3006 fixed.gpkg " +
                    open.file + "), or give a plain positions table whose coordinates are in the map grid's system");
  return *srs;
}

// Transforms the points (xs[i], ys[i]) from the layer's system into the grid's, in place. A UTM
// grid takes the southern hemisphere when every point lies south of the equator. Returns the
// two systems described; stops at the first point that cannot be transformed.
std::pair<std::string, std::string> Transform(const OpenLayer& open, const MapSystem& grid, std::vector<double>& xs,
                                              std::vector<double>& ys, const std::vector<int64_t>& features,
                                              GdalMessages& messages) {
  // The copy lets the axis order be set without changing the layer's own reference.
  OGRSpatialReference from(LayerSystem(open));
  from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const auto size = static_cast<int>(xs.size());
  // One flag per point, filled by each call of t->Transform; a zero marks a point that failed.
  std::vector<int> ok(xs.size(), 0);
  auto run = [&](const OGRSpatialReference& to, std::vector<double>& x, std::vector<double>& y) {
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&from, &to));
    // A null result means PROJ found no operation between the two systems; no point has been
    // touched at that moment.
    if (!t)
      throw Error(Fault::Input, open.file, 0,
                  open.Layer() + ": PROJ finds no transformation from " + Describe(from) + " to " + Describe(to) +
                      messages.Said());
    // Transforms x and y in place, without z. A failed point is caught either by its flag in ok or
    // by a coordinate that is not finite.
    t->Transform(size, x.data(), y.data(), nullptr, ok.data());
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i]))
        throw Error(Fault::Input, open.file, 0,
                    open.Where(features[i]) + ": its point cannot be transformed from " + Describe(from) + " to " +
                        Describe(to) + messages.Said() + "; is the layer's coordinate system right?");
  };
  bool south = false;
  // For a UTM grid the hemisphere comes from the data: a copy of the points is first transformed
  // to degrees on the grid's datum.
  if (Upper(Trimmed(grid.projection)) == "UTM" && !xs.empty()) {
    const OGRSpatialReference degrees = [&] {
      // Either hemisphere gives the same geographic system, so false is enough here. An
      // unsupported grid already throws at this point.
      OGRSpatialReference g = GridSystem(grid, false);
      OGRSpatialReference geographic;
      geographic.CopyGeogCSFrom(&g);
      geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      return geographic;
    }();
    std::vector<double> lon = xs, lat = ys;
    run(degrees, lon, lat);
    // Example: latitudes -10 and -20 give south. Latitudes -10 and 0 give north, because a point
    // on the equator is not south of it.
    south = std::all_of(lat.begin(), lat.end(), [](double v) { return v < 0; });
  }
  const OGRSpatialReference to = GridSystem(grid, south);
  // Only this second run writes into the caller's arrays; the run in degrees above worked on
  // copies.
  run(to, xs, ys);
  return {Describe(from), Describe(to)};
}

// The point of a feature's geometry: a point's own, or for a polygon its centroid when that
// lies inside it, else a point on its surface. Stops on anything else.
std::pair<double, double> PointOf(const OpenLayer& open, const OGRFeature& f) {
  const OGRGeometry* g = f.GetGeometryRef();
  if (!g || g->IsEmpty())
    throw Error(Fault::Input, open.file, 0,
                open.Where(f.GetFID()) + " has no geometry: every subbasin needs its point or polygon");
  const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
  if (type == wkbPoint) return {g->toPoint()->getX(), g->toPoint()->getY()};
  // A multipoint of exactly one point counts as that point. A multipoint of more points falls
  // through and is refused below as "a geometry".
  if (type == wkbMultiPoint && g->toMultiPoint()->getNumGeometries() == 1) {
    const OGRPoint* p = g->toMultiPoint()->getGeometryRef(0);
    return {p->getX(), p->getY()};
  }
  // Curve polygons and multi-surfaces also cover plain polygons and multipolygons.
  const bool surface = OGR_GT_IsSubClassOf(type, wkbCurvePolygon) || OGR_GT_IsSubClassOf(type, wkbMultiSurface);
  if (!surface) {
    const bool line = OGR_GT_IsSubClassOf(type, wkbCurve) || OGR_GT_IsSubClassOf(type, wkbMultiCurve);
    throw Error(Fault::Input, open.file, 0,
                open.Where(f.GetFID()) + " is " + (line ? "a line" : "a geometry") + " (" +
                    OGRGeometryTypeToName(g->getGeometryType()) +
                    "): the layer must hold one point or one polygon per subbasin");
  }
  OGRPoint centroid;
  // The centroid of a concave or multipart polygon can lie outside it, for example in the bend of
  // a U shape, so it is kept only when the polygon contains it.
  if (g->Centroid(&centroid) == OGRERR_NONE && !centroid.IsEmpty() && g->Contains(&centroid))
    return {centroid.getX(), centroid.getY()};
  // The point on the surface comes from the C API. Its result is owned here and destroyed on both
  // paths below.
  OGRGeometryH inside = OGR_G_PointOnSurface(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(g)));
  if (inside && !OGR_G_IsEmpty(inside)) {
    const std::pair<double, double> p{OGR_G_GetX(inside, 0), OGR_G_GetY(inside, 0)};
    OGR_G_DestroyGeometry(inside);
    return p;
  }
  if (inside) OGR_G_DestroyGeometry(inside);
  throw Error(Fault::Input, open.file, 0, open.Where(f.GetFID()) + ": no point inside its polygon can be found");
}

}  // namespace

// The field checks and the coordinate-system check run before any feature is read, so such
// mistakes stop the run before a long scan. Each feature gives one Position in reading order. xs,
// ys and features are kept parallel to out.positions so the transformed coordinates can go back by
// index.
Positions ReadLayerPositions(const LayerSource& source, const PositionFields& fields, const MapSystem& grid) {
  GdalMessages messages;
  OpenLayer open = Open(source, messages);
  OGRLayer& layer = *open.layer;
  OGRFeatureDefn& defn = *layer.GetLayerDefn();
  const int subid = SubidField(open, fields.subid);
  // -1 means that no elevation field was asked for; Position.elevation is then left as it is.
  int elevation = -1;
  if (!fields.elevation.empty()) {
    elevation = FieldIndex(defn, fields.elevation);
    if (elevation < 0)
      throw Error(Fault::Input, open.file, 0,
                  open.Layer() + " has no field " + Quoted(fields.elevation) +
                      " (--elevation-field); its fields holding numbers: " + FieldNames(defn, true));
    if (!HoldsNumbers(defn.GetFieldDefn(elevation)->GetType()))
      throw Error(Fault::Input, open.file, 0,
                  open.Layer() + ": its field " + Quoted(fields.elevation) + " holds " +
                      OGRFieldDefn::GetFieldTypeName(defn.GetFieldDefn(elevation)->GetType()) +
                      " values, not elevations");
  }
  LayerSystem(open);  // before the features: a layer without a system stops at once
  IgnoreOtherFields(layer, {subid, elevation});

  Positions out;
  out.file = source.shown;
  out.layer = open.name;
  out.item = "feature";
  out.subid_field = defn.GetFieldDefn(subid)->GetNameRef();
  if (elevation >= 0) out.elevation_field = defn.GetFieldDefn(elevation)->GetNameRef();
  std::vector<double> xs, ys;
  std::vector<int64_t> features;
  layer.ResetReading();
  // Each feature is freed when the pointer is reset to the next one, and the loop ends when
  // GetNextFeature returns null.
  for (OGRFeatureUniquePtr f(layer.GetNextFeature()); f; f.reset(layer.GetNextFeature())) {
    Position p;
    p.feature = f->GetFID();
    p.subid = SubidOf(open, *f, subid);
    std::tie(p.x, p.y) = PointOf(open, *f);
    if (elevation >= 0) {
      // An unset or null elevation stays NaN. A text elevation must parse as a number; the other
      // types are read as doubles.
      double v = std::numeric_limits<double>::quiet_NaN();
      if (f->IsFieldSetAndNotNull(elevation)) {
        if (defn.GetFieldDefn(elevation)->GetType() == OFTString) {
          if (!ParseFloat64(f->GetFieldAsString(elevation), v))
            throw Error(Fault::Input, open.file, 0,
                        open.Where(p.feature) + ": its elevation " + Quoted(f->GetFieldAsString(elevation)) +
                            " is not a number");
        } else {
          v = f->GetFieldAsDouble(elevation);
        }
      }
      p.elevation = v;
    }
    xs.push_back(p.x);
    ys.push_back(p.y);
    features.push_back(p.feature);
    out.positions.push_back(p);
  }
  // All the points are transformed in one call after the loop, and both systems are recorded in
  // the result for messages.
  std::tie(out.from_system, out.to_system) = Transform(open, grid, xs, ys, features, messages);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    out.positions[i].x = xs[i];
    out.positions[i].y = ys[i];
  }
  return out;
}

// Lists the numeric or text fields, other than except, whose values include every wanted subid.
// Values that were not asked for are ignored, so a field may hold more than the wanted subids.
std::vector<std::string> LayerFieldsHoldingSubids(const LayerSource& source, const std::vector<int32_t>& subids,
                                                  std::string_view except) {
  GdalMessages messages;
  OpenLayer open = Open(source, messages);
  OGRFeatureDefn& defn = *open.layer->GetLayerDefn();
  std::unordered_map<int32_t, std::size_t> wanted;
  // Each distinct subid gets an index in the order it is first seen. try_emplace ignores
  // duplicates, and the size is read before the insertion, so {7, 3, 7} gives 7→0 and 3→1.
  for (const int32_t s : subids) wanted.try_emplace(s, wanted.size());
  // found has one flag for each distinct wanted subid; count is how many of those flags are set.
  struct Candidate {
    int field;
    std::vector<bool> found;
    std::size_t count = 0;
  };
  std::vector<Candidate> candidates;
  for (int i = 0; i < defn.GetFieldCount(); ++i)
    if (HoldsNumbers(defn.GetFieldDefn(i)->GetType()) && !SameName(defn.GetFieldDefn(i)->GetNameRef(), except))
      candidates.push_back({i, std::vector<bool>(wanted.size(), false)});
  open.layer->ResetReading();
  for (OGRFeatureUniquePtr f(open.layer->GetNextFeature()); f; f.reset(open.layer->GetNextFeature())) {
    for (Candidate& c : candidates) {
      if (!f->IsFieldSetAndNotNull(c.field)) continue;
      int32_t subid = 0;
      const OGRFieldType type = defn.GetFieldDefn(c.field)->GetType();
      bool whole = false;
      if (type == OFTString) {
        whole = ParseInt32(f->GetFieldAsString(c.field), subid);
      } else {
        // Numeric values go through a double. A fraction or an out-of-range value skips only that
        // value and does not rule out the field.
        whole = WholeSubid(f->GetFieldAsDouble(c.field), subid);
      }
      if (!whole) continue;
      const auto it = wanted.find(subid);
      // The found flag keeps a subid from being counted twice when several features share it.
      if (it != wanted.end() && !c.found[it->second]) {
        c.found[it->second] = true;
        ++c.count;
      }
    }
  }
  std::vector<std::string> found;
  // count reaches wanted.size() only when every distinct subid was seen. With no subids wanted,
  // every candidate field qualifies.
  for (const Candidate& c : candidates)
    if (c.count == wanted.size()) found.emplace_back(defn.GetFieldDefn(c.field)->GetNameRef());
  return found;
}

// Every feature must be a polygon or a multipolygon, and curved ones are made linear. All the
// rings' points go into the shared xs/ys arrays, so every outline is transformed in one call and
// then cut back into rings.
Outlines ReadLayerOutlines(const LayerSource& source, std::string_view subid_field, const MapSystem& grid) {
  GdalMessages messages;
  OpenLayer open = Open(source, messages);
  OGRLayer& layer = *open.layer;
  const int subid = SubidField(open, subid_field);
  LayerSystem(open);
  IgnoreOtherFields(layer, {subid});
  Outlines out;
  out.file = source.shown;
  out.layer = open.name;
  out.subid_field = layer.GetLayerDefn()->GetFieldDefn(subid)->GetNameRef();
  std::vector<double> xs, ys;
  std::vector<int64_t> features;
  // Where each ring's points start in xs and ys.
  std::vector<std::vector<std::size_t>> starts;
  layer.ResetReading();
  for (OGRFeatureUniquePtr f(layer.GetNextFeature()); f; f.reset(layer.GetNextFeature())) {
    Outline o;
    o.feature = f->GetFID();
    o.subid = SubidOf(open, *f, subid);
    const OGRGeometry* g = f->GetGeometryRef();
    if (!g || g->IsEmpty())
      throw Error(Fault::Input, open.file, 0, open.Where(o.feature) + " has no geometry: it has no outline");
    const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
    if (!OGR_GT_IsSubClassOf(type, wkbCurvePolygon) && !OGR_GT_IsSubClassOf(type, wkbMultiSurface))
      throw Error(Fault::Input, open.file, 0,
                  open.Where(o.feature) + " is a " + OGRGeometryTypeToName(g->getGeometryType()) +
                      ", not a polygon: the outlines come from a polygon layer of the subbasins");
    // getLinearGeometry replaces curved edges with straight segments, leaving a polygon or a
    // multipolygon. The unique_ptr owns that copy, and parts points into it only during this
    // iteration.
    std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
    std::vector<const OGRPolygon*> parts;
    if (wkbFlatten(linear->getGeometryType()) == wkbPolygon) {
      parts.push_back(linear->toPolygon());
    } else {
      for (const OGRGeometry* part : *linear->toMultiPolygon()) parts.push_back(part->toPolygon());
    }
    std::vector<std::size_t> ring_starts;
    for (const OGRPolygon* part : parts) {
      // Iterating a polygon visits its exterior ring first, then its holes, and their order is
      // kept in rings.
      for (const OGRLinearRing* ring : *part) {
        ring_starts.push_back(xs.size());
        for (int i = 0; i < ring->getNumPoints(); ++i) {
          xs.push_back(ring->getX(i));
          ys.push_back(ring->getY(i));
          features.push_back(o.feature);
        }
      }
    }
    // Adds an end entry. Example: an outer ring of 5 points and a hole of 4 points, starting at xs
    // index 10, give {10, 15, 19}, that is ring [10,15) and ring [15,19).
    ring_starts.push_back(xs.size());
    starts.push_back(std::move(ring_starts));
    out.outlines.push_back(std::move(o));
  }
  // Descriptions of the two systems are not kept for outlines.
  Transform(open, grid, xs, ys, features, messages);
  for (std::size_t k = 0; k < out.outlines.size(); ++k) {
    const std::vector<std::size_t>& s = starts[k];
    // Ring r runs from s[r] to s[r+1], and each ring is stored flat as x0, y0, x1, y1 and so on.
    for (std::size_t r = 0; r + 1 < s.size(); ++r) {
      std::vector<double> ring;
      ring.reserve(2 * (s[r + 1] - s[r]));
      for (std::size_t i = s[r]; i < s[r + 1]; ++i) {
        ring.push_back(xs[i]);
        ring.push_back(ys[i]);
      }
      out.outlines[k].rings.push_back(std::move(ring));
    }
  }
  return out;
}

}  // namespace detail

}  // namespace mola::gis
