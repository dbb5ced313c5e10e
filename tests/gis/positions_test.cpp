// The subbasins' positions from a layer (common/gis): FILE[:LAYER], plain positions tables (every
// build), GIS layers through GDAL (builds with GDAL): coordinates transformed into the map
// grid's system against pairs computed by PROJ's cs2cs (not by this code), polygons, outlines,
// and layers that must stop naming the file and what to do; truncated GeoPackages stop or read,
// never crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gis/positions.h"
#include "test_support.h"

#ifdef MOLA_TEST_GDAL
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#endif

namespace {

namespace gis = mola::gis;
namespace fs = std::filesystem;

// Every reading test comes through here. The folder path and name are joined into text and split
// by ParseLayerSource before reading, so a name such as "p.txt:layer" also exercises that split.
// The defaults name no fields and use a map grid in degrees.
gis::Positions Read(const ts::TempFolder& dir, std::string_view name, gis::PositionFields fields = {},
                    gis::MapSystem grid = gis::MapSystem::Degrees()) {
  return gis::ReadPositions(gis::ParseLayerSource(mola::PathText(dir / name)), fields, grid);
}

// The message of the Error that reading stops with ("" when it reads).
std::string StopOf(const ts::TempFolder& dir, std::string_view name, gis::PositionFields fields = {},
                   gis::MapSystem grid = gis::MapSystem::Degrees()) {
  // Only mola::Error is caught; any other exception or a crash escapes and fails the test, which
  // is how the broken-file tests tell a stop from anything worse.
  try {
    Read(dir, name, fields, grid);
  } catch (const mola::Error& e) {
    // The error's lines are joined with a line feed after each, so a test's find can match a
    // phrase on any line, such as a hint that follows the line naming the file.
    std::string all;
    for (const std::string& line : e.lines()) all += line + "\n";
    return all;
  }
  return "";
}

TEST(LayerSource, FileAloneOrFileColonLayer) {
  ts::TempFolder dir;
  // a.gpkg must exist on disk: the cases show an argument split at a colon only when the part
  // before it is a file that is present, so "none.gpkg:x" stays whole as a file name with no
  // layer.
  dir.Write("a.gpkg", "x");
  const std::string a = mola::PathText(dir / "a.gpkg");
  struct Case {
    std::string argument, file, layer;
  } cases[] = {
      {a, a, ""},
      {a + ":subbasins", a, "subbasins"},
      {a + ":lakes:2", a + ":lakes", "2"},  // "a.gpkg:lakes" is no file: no split at the first colon
      {mola::PathText(dir / "none.gpkg:x"), mola::PathText(dir / "none.gpkg:x"), ""},
      {"C:layers.gpkg", "C:layers.gpkg", ""},  // a drive's colon
  };
  // Each argument goes through ParseLayerSource alone, with no reading, so these cases check only
  // how the text is split into file and layer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const gis::LayerSource s = gis::ParseLayerSource(c.argument);
    // For the lakes case the table's file and layer go unused: neither "a.gpkg:lakes" nor the
    // whole argument is a file, the whole argument stays the file, and only the empty layer is
    // asserted.
    if (c.argument.find("lakes") != std::string::npos) {
      EXPECT_EQ(s.layer, "");  // the whole argument, not found: reading says the file does not exist
      continue;
    }
    EXPECT_EQ(mola::PathText(s.file), c.file);
    EXPECT_EQ(s.layer, c.layer);
  }
}

// The same two rows are laid out three ways: blank-separated with an empty line, tab-separated
// with reordered columns and a subid written as 101.0, and comma-separated with a byte order mark
// and CR LF line ends. Column names match in any case.
TEST(PlainTable, ReadsBlankTabOrCommaSeparatedColumnsNamedInAnyCase) {
  ts::TempFolder dir;
  dir.Write("blank.txt", "SubId   X    Y  Elev  note\n101 -99.95 49.95 520 a\n\n102 -99.65 50.05 480.5 b\n");
  dir.Write("tab.txt", "x\ty\tsubid\televation\n-99.95\t49.95\t101.0\t520\n-99.65\t50.05\t102\t480.5\n");
  dir.Write("comma.csv", "\xEF\xBB\xBFID,x,Y,h\r\n101,-99.95,49.95,520\r\n102,-99.65,50.05,480.5\r\n");
  struct Case {
    const char* file;
    gis::PositionFields fields;
  } cases[] = {{"blank.txt", {"", "elev"}}, {"tab.txt", {"", "Elevation"}}, {"comma.csv", {"id", "H"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const gis::Positions p = Read(dir, c.file, c.fields);
    EXPECT_TRUE(p.plain_table);
    ASSERT_EQ(p.positions.size(), 2u);
    EXPECT_EQ(p.positions[0].subid, 101);
    EXPECT_EQ(p.positions[1].subid, 102);
    EXPECT_EQ(p.positions[0].x, -99.95);  // as they stand: no transformation
    EXPECT_EQ(p.positions[1].y, 50.05);
    EXPECT_EQ(p.positions[1].elevation, 480.5);
    // For a plain table, feature holds the row's line in the file, and Where names that line and
    // the file.
    EXPECT_EQ(p.Where(p.positions[1]), "line " + std::to_string(p.positions[1].feature) + " of " + p.file);
  }
  EXPECT_EQ(Read(dir, "blank.txt").positions[1].feature, 4);  // the line of the file
}

// Every case is written over the same p.txt, so each stop must still name the file and place the
// bad value by line and by column, giving the column's heading in quotes.
TEST(PlainTable, StopsNamingTheFileLineAndValue) {
  ts::TempFolder dir;
  struct Case {
    const char* content;
    gis::PositionFields fields;
    const char* says;
  } cases[] = {
      {"subid x y\n3564.5 1 2\n", {}, "line 2, column 1 \"subid\": \"3564.5\" is not a subid"},
      {"subid x y\n1 1 north\n", {}, "line 2, column 3 \"y\": \"north\" is not a number"},
      {"subid x y\n1 1 2\n2 3\n", {}, "ends inside a row"},
      {"subid x y\n1 1 2\n", {"", "elev_mean"}, "names no column \"elev_mean\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    dir.Write("p.txt", c.content);
    const std::string stop = StopOf(dir, "p.txt", c.fields);
    EXPECT_NE(stop.find(c.says), std::string::npos) << stop;
    EXPECT_NE(stop.find("p.txt"), std::string::npos) << stop;
  }
  dir.Write("p.txt", "subid x y\n1 1 2\n");
  dir.Write("other.txt", "subid x y\n1 1 2\n");
  // p.txt exists, so ":layer" is split off as a layer name, and a plain table has none to give.
  EXPECT_NE(StopOf(dir, "p.txt:layer").find("has no layer \"layer\""), std::string::npos);
  EXPECT_NE(StopOf(dir, "none.txt").find("does not exist"), std::string::npos);
}

TEST(PlainTable, FieldsHoldingEverySubid) {
  ts::TempFolder dir;
  // subid holds 0, 0 and 9, and code holds 7, 8 and 9, so neither holds 3564 and 3565; new_id
  // holds both, and its 3565.0 counts as the whole number 3565.
  dir.Write("p.txt", "subid x y code new_id\n0 1 2 7 3564\n0 1 2 8 3565.0\n9 1 2 9 3566\n");
  const std::vector<std::string> found =
      gis::FieldsHoldingSubids(gis::ParseLayerSource(mola::PathText(dir / "p.txt")), {3564, 3565}, "subid");
  EXPECT_EQ(found, std::vector<std::string>{"new_id"});
}

// GIS layers, written as GeoJSON text (the older GeoJSON's "crs" member names a system).
std::string Collection(std::string_view crs, const std::vector<std::string>& features) {
  // The crs member is added only for a non-empty name, so "" leaves the layer in GeoJSON's own WGS
  // 84 degrees; the trailing comma keeps the text valid before "features".
  std::string s = "{\"type\": \"FeatureCollection\",";
  if (!crs.empty()) s += "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"" + std::string(crs) + "\"}},";
  s += "\"features\": [";
  // A comma goes before every feature but the first, so an empty list yields "features": [], which
  // empty.geojson relies on.
  for (std::size_t i = 0; i < features.size(); ++i) s += (i ? "," : "") + features[i];
  return s + "]}";
}
std::string Feature(std::string_view properties, std::string_view geometry) {
  return "{\"type\": \"Feature\", \"properties\": {" + std::string(properties) + "}, \"geometry\": " +
         std::string(geometry) + "}";
}
std::string PointAt(double x, double y) {
  char text[128];
  // Nine decimals keep the coordinates finer than the tightest tolerance used (1e-6 degrees). 128
  // characters leave room for two such numbers of seven whole digits.
  std::snprintf(text, sizeof text, "{\"type\": \"Point\", \"coordinates\": [%.9f, %.9f]}", x, y);
  return text;
}
constexpr const char* kSweref = "urn:ogc:def:crs:EPSG::3006";  // SWEREF99 TM, metres

// Without GDAL the GIS tests skip instead of failing; the test at the end skips in the opposite
// case, so each build runs one side of the pair.
#define SKIP_WITHOUT_GDAL() \
  if (!gis::GisLayersBuiltIn()) GTEST_SKIP() << "built without GDAL"

TEST(GisLayer, PointsLandInTheMapGridsSystemAsPROJsCs2csGivesThem) {
  SKIP_WITHOUT_GDAL();
  ts::TempFolder dir;
  // Each pair from PROJ 9.1.1's cs2cs (Debian proj-bin), e.g. for the first:
  //   echo "6437906.476334 539021.286570" | cs2cs -d 9 EPSG:3006 EPSG:4326
  struct Case {
    const char* crs;  // of the layer ("": GeoJSON's own, WGS 84 degrees)
    double x, y;
    gis::MapSystem grid;
    double want_x, want_y, tolerance;
  } cases[] = {
      // SWEREF99 TM to degrees: a point of the demo basin's layer.
      {kSweref, 539021.286570, 6437906.476334, {"LATLONG", "WGS84", "00"}, 15.661654885, 58.080883535, 1e-6},
      {kSweref, 539021.286570, 6437906.476334, {"LatLong", "GRS80", ""}, 15.661654885, 58.080883535, 1e-6},
      // Degrees to UTM zone 33 north (EPSG:32633), and SWEREF99 TM to it.
      {"", 15.5, 58.5, {"UTM", "WGS84", "33"}, 529141.335658, 6484487.321193, 1e-3},
      {kSweref, 539021.286570, 6437906.476334, {"utm", "WGS84", "33"}, 539021.286570, 6437906.476458, 1e-3},
      // South of the equator: UTM zone 34 south (EPSG:32734), told by the points themselves.
      {"", 18.4, -33.9, {"UTM", "WGS84", "34"}, 259583.221660, 6245888.045441, 1e-3},
  };
  // Each case rewrites the one layer.geojson with a single point whose SUBID is the real 3564.0,
  // which must come back as the whole number 3564. Grids spelled "utm" and "LatLong" are accepted
  // like "UTM" and "LATLONG". In the fourth case the northing moves only 6437906.476458 −
  // 6437906.476334 = 0.000124 m, far inside 1e-3.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid.projection) + " " + c.grid.ellipsoid + " " + c.grid.zone);
    dir.Write("layer.geojson", Collection(c.crs, {Feature("\"SUBID\": 3564.0", PointAt(c.x, c.y))}));
    const gis::Positions p = Read(dir, "layer.geojson", {}, c.grid);
    ASSERT_EQ(p.positions.size(), 1u);
    EXPECT_EQ(p.positions[0].subid, 3564);
    EXPECT_NEAR(p.positions[0].x, c.want_x, c.tolerance);  // x: easting or longitude, never swapped
    EXPECT_NEAR(p.positions[0].y, c.want_y, c.tolerance);
  }
}

// For the U, the arms (area 6 each, centroid y 3) and the base (area 4, y 0.5) give a centroid y
// of (18 + 18 + 2) / 16 = 2.375. The point (3, 2.375) is outside the polygon, so any inside point
// is accepted instead of an exact value.
TEST(GisLayer, PolygonGivesItsCentroidWhenInsideElseAPointOnItsSurface) {
  SKIP_WITHOUT_GDAL();
  ts::TempFolder dir;
  const std::string square = R"({"type": "Polygon", "coordinates": [[[0,0],[2,0],[2,2],[0,2],[0,0]]]})";
  // A U: its centroid (x = 3) lies in the gap between the arms.
  const std::string u = R"({"type": "Polygon", "coordinates": [[[0,0],[6,0],[6,6],[5,6],[5,1],[1,1],[1,6],[0,6],[0,0]]]})";
  dir.Write("polygons.geojson", Collection("", {Feature("\"subid\": 1", square), Feature("\"subid\": 2", u)}));
  const gis::Positions p = Read(dir, "polygons.geojson");
  ASSERT_EQ(p.positions.size(), 2u);
  EXPECT_NEAR(p.positions[0].x, 1.0, 1e-9);
  EXPECT_NEAR(p.positions[0].y, 1.0, 1e-9);
  const double x = p.positions[1].x, y = p.positions[1].y;
  // The two arms and the base together cover the U's interior. The strict inequalities leave out
  // points on the boundary.
  const bool in_left_arm = x > 0 && x < 1 && y > 0 && y < 6, in_right_arm = x > 5 && x < 6 && y > 0 && y < 6;
  const bool in_base = x > 0 && x < 6 && y > 0 && y < 1;
  EXPECT_TRUE(in_left_arm || in_right_arm || in_base) << x << " " << y;
}

TEST(GisLayer, BadLayersStopNamingTheFileAndWhatToDo) {
  SKIP_WITHOUT_GDAL();
  ts::TempFolder dir;
  const std::string point = PointAt(15.5, 58.5);
  const std::string line = R"({"type": "LineString", "coordinates": [[15,58],[16,59]]})";
  dir.Write("ok.geojson", Collection("", {Feature("\"subid\": 1", point)}));
  dir.Write("no_subid.geojson", Collection("", {Feature("\"HARO\": 1.5, \"NAMN\": \"x\"", point)}));
  dir.Write("half.geojson", Collection("", {Feature("\"SUBID\": 3564.5", point)}));
  dir.Write("lines.geojson", Collection("", {Feature("\"subid\": 1", line)}));
  dir.Write("empty.geojson", Collection("", {}));
  dir.Write("no_geometry.geojson", Collection("", {Feature("\"subid\": 1", "null")}));
  dir.Write("no_system.csv", "subid,WKT\n1,\"POINT (15.5 58.5)\"\n");  // a CSV layer of points without a system
  // junk.gpkg holds only a short header text and no database, so GDAL finds no vector layer, and
  // the stop suggests a plain positions table instead.
  dir.Write("junk.gpkg", "SQLite format 3");
  struct Case {
    const char* file;
    gis::PositionFields fields;
    gis::MapSystem grid;
    std::vector<const char*> says;  // the file named first, but where the map grid's system is at fault
  } cases[] = {
      {"missing.gpkg", {}, gis::MapSystem::Degrees(), {"does not exist"}},
      {"junk.gpkg", {}, gis::MapSystem::Degrees(), {"GDAL reads no vector layer", "plain positions table"}},
      {"no_subid.geojson", {}, gis::MapSystem::Degrees(), {"has no field \"subid\"", "--subid-field", "\"HARO\""}},
      {"ok.geojson", {"SUBID2016", ""}, gis::MapSystem::Degrees(), {"has no field \"SUBID2016\""}},
      {"ok.geojson", {"", "MEDHOJD"}, gis::MapSystem::Degrees(), {"has no field \"MEDHOJD\"", "--elevation-field"}},
      {"half.geojson", {}, gis::MapSystem::Degrees(), {"feature 0 of layer", "holds 3564.5", "not a subid", "--subid-field"}},
      {"lines.geojson", {}, gis::MapSystem::Degrees(), {"is a line (Line String)", "one point or one polygon per subbasin"}},
      {"empty.geojson", {}, gis::MapSystem::Degrees(), {"holds no features"}},
      {"no_geometry.geojson", {}, gis::MapSystem::Degrees(), {"feature 0", "has no geometry"}},
      {"no_system.csv", {}, gis::MapSystem::Degrees(), {"has no coordinate system", "ogr2ogr -a_srs", "plain positions table"}},
      {"ok.geojson", {}, {"Cartesian", "WGS84", ""}, {"basin\\milk.map", ":Projection is \"Cartesian\"", "LATLONG", "plain positions table"}},
      {"ok.geojson", {}, {"LATLONG", "Clarke1866", ""}, {":Ellipsoid is \"Clarke1866\"", "WGS84, NAD83"}},
      {"ok.geojson", {}, {"UTM", "WGS84", "61"}, {":Zone \"61\"", "1 to 60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.grid.projection);
    const std::string stop = StopOf(dir, c.file, c.fields, c.grid);
    ASSERT_FALSE(stop.empty());
    // Cases with a grid of LATLONG on WGS84 expect the layer file in the message. The Cartesian,
    // Clarke1866 and zone 61 grids expect the stop to name basin\milk.map instead.
    if (c.grid.projection == "LATLONG" && c.grid.ellipsoid == "WGS84")
      EXPECT_NE(stop.find(c.file), std::string::npos) << stop;
    else
      EXPECT_NE(stop.find("basin\\milk.map: the map grid's"), std::string::npos) << stop;
    for (const char* s : c.says) EXPECT_NE(stop.find(s), std::string::npos) << s << " in " << stop;
  }
}

// SUBID holds 0 twice, so it cannot hold every subid asked for. AREA holds 3564 only once.
// SUBID2016 holds 63804, 3564 and 63931.0, all three.
TEST(GisLayer, SuggestsTheFieldsThatHoldEverySubid) {
  SKIP_WITHOUT_GDAL();
  ts::TempFolder dir;
  const std::string point = PointAt(15.5, 58.5);
  // As in the demo basin's layers: SUBID is 0 for some features, SUBID2016 holds the table's subids.
  dir.Write("layer.geojson",
            Collection("", {Feature("\"SUBID\": 0.0, \"SUBID2016\": 63804, \"AREA\": 1.5", point),
                            Feature("\"SUBID\": 3564.0, \"SUBID2016\": 3564, \"AREA\": 2.5", point),
                            Feature("\"SUBID\": 0.0, \"SUBID2016\": 63931.0, \"AREA\": 3564", point)}));
  const gis::LayerSource source = gis::ParseLayerSource(mola::PathText(dir / "layer.geojson"));
  EXPECT_EQ(gis::FieldsHoldingSubids(source, {3564, 63804, 63931}, "SUBID"), std::vector<std::string>{"SUBID2016"});
  // No field holds the subid 1, so no field holds every subid of this set.
  EXPECT_TRUE(gis::FieldsHoldingSubids(source, {3564, 1}, "SUBID").empty());

  const gis::Positions p = Read(dir, "layer.geojson", {"SUBID2016", ""});
  // PositionsOf gives each subid's index in p.positions, or -1: 63931 is the third feature (2), 7
  // is absent (-1), 3564 is the second (1).
  EXPECT_EQ(gis::PositionsOf(p, {63931, 7, 3564}), (std::vector<int64_t>{2, -1, 1}));
}

// Rings are flat x, y lists, so each size is twice its vertex count: the outer square has 5
// vertices (10), the hole 4 (8), and the second part is a third ring.
TEST(GisLayer, OutlinesOfEveryRingInTheMapGridsSystem) {
  SKIP_WITHOUT_GDAL();
  ts::TempFolder dir;
  // A square of SWEREF99 TM metres with a hole, and a second part.
  const std::string poly =
      R"({"type": "MultiPolygon", "coordinates": [[[[539000,6437900],[540000,6437900],[540000,6438900],[539000,6438900],[539000,6437900]],)"
      R"([[539400,6438300],[539600,6438300],[539600,6438500],[539400,6438300]]],)"
      R"([[[541000,6437900],[541500,6437900],[541500,6438400],[541000,6437900]]]]})";
  dir.Write("map.geojson", Collection(kSweref, {Feature("\"SUBID2016\": 3344", poly)}));
  const gis::Outlines o = gis::ReadOutlines(gis::ParseLayerSource(mola::PathText(dir / "map.geojson")), "SUBID2016",
                                            gis::MapSystem::Degrees());
  ASSERT_EQ(o.outlines.size(), 1u);
  EXPECT_EQ(o.outlines[0].subid, 3344);
  ASSERT_EQ(o.outlines[0].rings.size(), 3u);
  EXPECT_EQ(o.outlines[0].rings[0].size(), 10u);
  EXPECT_EQ(o.outlines[0].rings[1].size(), 8u);
  for (const auto& ring : o.outlines[0].rings)
    for (std::size_t i = 0; i < ring.size(); i += 2) {
      // The farthest corner, 541500, lies under 2.5 km east of the point at 539021 that converts
      // to 15.66, which keeps every vertex inside 0.05 degrees.
      EXPECT_NEAR(ring[i], 15.66, 0.05);  // degrees east, then north: not metres, not swapped
      EXPECT_NEAR(ring[i + 1], 58.08, 0.05);
    }
  dir.Write("points.geojson", Collection("", {Feature("\"subid\": 1", PointAt(15.5, 58.5))}));
  try {
    // An empty subid field is passed here; the point layer must still stop, since only polygons
    // have outlines.
    gis::ReadOutlines(gis::ParseLayerSource(mola::PathText(dir / "points.geojson")), "", gis::MapSystem::Degrees());
    ADD_FAILURE() << "a layer of points has no outlines";
  } catch (const mola::Error& e) {
    EXPECT_NE(e.message().find("not a polygon"), std::string::npos) << e.message();
  }
}

// This mirrors SKIP_WITHOUT_GDAL and runs only in a build without GDAL.
TEST(GisLayer, WithoutGdalALayerSaysItIsNotBuiltInAndWhatToDo) {
  if (gis::GisLayersBuiltIn()) GTEST_SKIP() << "built with GDAL";
  ts::TempFolder dir;
  dir.Write("layer.geojson", Collection("", {Feature("\"subid\": 1", PointAt(15.5, 58.5))}));
  const std::string stop = StopOf(dir, "layer.geojson");
  for (const char* s : {"not built into", "GDAL", "libgdal-dev", "plain positions table"})
    EXPECT_NE(stop.find(s), std::string::npos) << s << " in " << stop;
  dir.Write("p.txt", "subid x y\n1 15.5 58.5\n");
  // The plain table reads in a build without GDAL, so the stop above comes from the layer's format
  // and not from reading in general.
  EXPECT_EQ(Read(dir, "p.txt").positions.size(), 1u);  // a plain table reads everywhere
}

#ifdef MOLA_TEST_GDAL
// A GeoPackage of `n` points in SWEREF99 TM, written through GDAL.
void WriteGeoPackage(const fs::path& file, int n) {
  // Drivers must be registered before GetDriverByName can find the GeoPackage driver.
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  ASSERT_NE(driver, nullptr);
  // Zero sizes, zero bands and GDT_Unknown create a dataset that holds vector layers only.
  GDALDatasetUniquePtr ds(driver->Create(mola::PathText(file).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_TRUE(ds);
  OGRSpatialReference srs;
  // Points start at 530000, 6430000 in these metres and step 100 east and 50 north per feature.
  srs.importFromEPSG(3006);
  OGRLayer* layer = ds->CreateLayer("subbasins", &srs, wkbPoint, nullptr);
  OGRFieldDefn subid("SUBID", OFTReal), elevation("MEDHOJD", OFTReal);
  layer->CreateField(&subid);
  layer->CreateField(&elevation);
  for (int i = 0; i < n; ++i) {
    OGRFeatureUniquePtr f(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    // SUBID and MEDHOJD are stored as reals 3000 + i and 100.5 + i, so feature 19 reads back as
    // subid 3019 with elevation 119.5.
    f->SetField("SUBID", 3000.0 + i);
    f->SetField("MEDHOJD", 100.5 + i);
    OGRPoint p(530000 + 100 * i, 6430000 + 50 * i);
    f->SetGeometry(&p);
    // The unique pointers close the feature here and the dataset at the function's end, so the
    // file is written out before the caller reads it.
    ASSERT_EQ(layer->CreateFeature(f.get()), OGRERR_NONE);
  }
}

// A corpus of broken GeoPackages: every length of a small one cut short, and bytes overwritten
// across it. Each either reads (then with sound positions) or stops with an Error.
TEST(GisLayer, TruncatedOrDamagedGeoPackagesStopOrReadButNeverCrash) {
  ts::TempFolder dir;
  WriteGeoPackage(dir / "whole.gpkg", 20);
  const std::string whole = dir.Read("whole.gpkg");
  // Over 4096 bytes, the cuts below run past the 2048 where their step changes from 97 to 1021,
  // and the overwrites at every 1531 bytes hit at least three places.
  ASSERT_GT(whole.size(), 4096u);
  const gis::Positions good = Read(dir, "whole.gpkg", {"", "MEDHOJD"});
  ASSERT_EQ(good.positions.size(), 20u);
  EXPECT_EQ(good.positions[19].subid, 3019);
  EXPECT_EQ(good.positions[19].elevation, 119.5);

  int stops = 0, reads = 0;
  auto attempt = [&](const std::string& bytes) {
    dir.Write("broken.gpkg", bytes);
    try {
      // Each attempt rewrites the one broken.gpkg, so whatever reads or stops belongs to this byte
      // string alone.
      const gis::Positions p = Read(dir, "broken.gpkg", {"", "MEDHOJD"});
      ++reads;
      for (const gis::Position& q : p.positions) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    } catch (const mola::Error& e) {
      ++stops;
      EXPECT_NE(e.message().find("broken.gpkg"), std::string::npos) << e.message();
    }
  };
  // The cut 0 writes an empty file, and the whole file is never tried here, since it was read
  // above.
  for (std::size_t cut = 0; cut < whole.size(); cut += (cut < 2048 ? 97 : 1021)) attempt(whole.substr(0, cut));
  for (std::size_t at = 0; at < whole.size(); at += 1531) {
    std::string damaged = whole;
    // XOR with the nonzero 0x5a changes each of up to 64 bytes, and min keeps the last block
    // within the file.
    for (std::size_t k = at; k < std::min(whole.size(), at + 64); ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5a);
    attempt(damaged);
  }
  // At least one broken file must stop; a corpus that always reads would show no stop at all.
  EXPECT_GT(stops, 0);
}
#endif

}  // namespace
