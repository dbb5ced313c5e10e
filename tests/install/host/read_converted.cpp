// A host of the installed library: reads the r2c header of a watershed table written by
// make_MOLA_bsn and the tb0 header and data lines of a rain-gauge file written by MOLA_QX_P,
// and prints what it read.
//    read_converted WATERSHED_TABLE RAIN_GAUGE_FILE
// A file that does not read: its message on standard error, exit status 1.
#include <mola/EF_Module.h>
#include <mola/mola_version.h>
#include <mola/base/error.h>
#include <mola/text/freeform.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

namespace {

using Parse = std::function<int32_t(const mola::HeaderLine&)>;

// The parse operations' messages go to the console, as in the programs.
mola::ConsoleSink sink;

// The header of `file` through the library's header loop: returns the number of keyword lines
// that `parse` took. A value that does not convert names this file and line.
int32_t ReadHeader(const char* file, const Parse& parse) {
  mola::FreeReader in;
  in.Open(file, mola::OpenMode::MustExist);
  int32_t taken = 0;
  mola::ReadHeaderLines(in, [&](const mola::HeaderLine& h) {
    if (parse(h) == 1) ++taken;
  });
  return taken;
}

void Run(const char* shedFile, const char* ragFile) {
  std::cout << "library " << mola::kVersion << "\n";

  mola::ShedParam shed;
  mola::InitShedParam(shed);
  const int32_t shedLines = ReadHeader(
      shedFile, [&](const mola::HeaderLine& h) { return mola::ParseShedParam(shed, h, sink); });
  std::cout << shedFile << ": " << shedLines << " lines taken; " << shed.coordSys.projection.trimmed() << " "
            << shed.coordSys.ellipsoid.trimmed() << " grid " << shed.xCount << " x " << shed.yCount << " from ("
            << shed.xOrigin << ", " << shed.yOrigin << ") by " << shed.xDelta << " x " << shed.yDelta << "; "
            << shed.classCount << " classes; " << shed.totalNumOfGrids << " grids, " << shed.numGridsInBasin
            << " in the basin\n";

  mola::RagParam rag;
  mola::InitRagParam(rag);
  mola::RagColumnMetaData columns;
  mola::InitRagColumnMetaData(columns);
  const int32_t ragLines = ReadHeader(ragFile, [&](const mola::HeaderLine& h) {
    const int32_t r = mola::ParseRagParam(rag, h, sink);
    return r != 0 ? r : mola::ParseRagColumnMetaData(columns, h, sink);
  });
  mola::FreeReader data;
  data.Open(ragFile, mola::OpenMode::MustExist);
  const int32_t rows = mola::CountDataLinesAfterHeader(data);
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
  } catch (const mola::StopRequest& stop) {
    std::cerr << stop.all() << "\n";
  } catch (const mola::Error& error) {
    for (const std::string& line : error.lines()) std::cerr << line << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return 1;
}
