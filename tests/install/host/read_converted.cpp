// A host of the installed library: reads the r2c header of a watershed table written by
// make_MOLA_bsn and the tb0 header and data lines of a rain-gauge file written by MOLA_QX_P,
// and prints what it read.
//    read_converted WATERSHED_TABLE RAIN_GAUGE_FILE
// A file that does not read: its message on standard error, exit status 1.
#include <mola/EF_Module.h>
#include <mola/EF_ParseUtilities.h>
#include <mola/mola_version.h>
#include <mola/platform/error.h>
#include <mola/platform/freeform.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using Parse = std::function<int32_t(std::string_view keyword, int32_t keyLen, std::span<char> rest)>;

// The header of `file`, keyword line by keyword line, up to ":endheader": tabs to blanks, the
// line split into keyword and rest, the keyword lowered and offered to `parse`. Returns the
// number of lines that `parse` took. The EnSimSource makes a value that does not convert
// name this file and line.
int32_t ReadHeader(const char* file, const Parse& parse) {
  plat::FreeReader in;
  in.Open(file, plat::OpenMode::MustExist);
  const EnSimSource source(in);
  int32_t taken = 0;
  std::string_view raw;
  while (in.ReadLine(raw)) {
    std::string line(raw);
    Detab(line);
    std::string keyword(line.size(), ' '), rest(line.size(), ' ');
    SplitLine(line, keyword, rest);
    ToLowerCase(keyword);
    const std::string_view key = TrimRight(keyword);
    if (key.empty() || key[0] != ':') continue;
    if (key == ":endheader") break;
    if (parse(keyword, static_cast<int32_t>(key.size()), rest) == 1) ++taken;
  }
  return taken;
}

void Run(const char* shedFile, const char* ragFile) {
  std::cout << "library " << mola::kVersion << "\n";

  ShedParam shed;
  InitShedParam(shed);
  const int32_t shedLines = ReadHeader(shedFile, [&](std::string_view k, int32_t n, std::span<char> rest) {
    return ParseShedParam(shed, k, n, rest);
  });
  std::cout << shedFile << ": " << shedLines << " lines taken; " << shed.coordSys.projection.trimmed() << " "
            << shed.coordSys.ellipsoid.trimmed() << " grid " << shed.xCount << " x " << shed.yCount << " from ("
            << shed.xOrigin << ", " << shed.yOrigin << ") by " << shed.xDelta << " x " << shed.yDelta << "; "
            << shed.classCount << " classes; " << shed.totalNumOfGrids << " grids, " << shed.numGridsInBasin
            << " in the basin\n";

  RagParam rag;
  InitRagParam(rag);
  RagColumnMetaData columns;
  InitRagColumnMetaData(columns);
  const int32_t ragLines = ReadHeader(ragFile, [&](std::string_view k, int32_t n, std::span<char> rest) {
    const int32_t r = ParseRagParam(rag, k, n, rest);
    return r != 0 ? r : ParseRagColumnMetaData(columns, k, n, rest);
  });
  plat::FreeReader data;
  data.Open(ragFile, plat::OpenMode::MustExist);
  const int32_t rows = CountDataLinesAfterHeader(data);
  std::cout << ragFile << ": " << ragLines << " lines taken; " << rag.fileType.trimmed() << " \""
            << rag.name.trimmed() << "\" written by " << rag.writtenBy.trimmed() << ", every " << rag.deltaT
            << " h; " << rows << " data lines; " << columns.colCount << " gauges:";
  for (int32_t l = 1; l <= columns.colCount; ++l)
    std::cout << " " << columns.colName(l).trimmed() << " (" << columns.colLocX(l) << ", " << columns.colLocY(l)
              << ")";
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: read_converted WATERSHED_TABLE RAIN_GAUGE_FILE\n";
    return 2;
  }
  // The library's failures are exceptions: a located Error, or a StopRequest with its lines.
  try {
    Run(argv[1], argv[2]);
    return 0;
  } catch (const plat::StopRequest& stop) {
    std::cerr << stop.all() << "\n";
  } catch (const plat::Error& error) {
    for (const std::string& line : error.lines()) std::cerr << line << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}
