// The EnSim header library: records of r2c and tb0 headers and of event files with their
// defaults, the operations that read such headers line by line, and the loop that offers a
// file's header lines to them (ReadHeaderLines).
#pragma once

#include "EF_Event.h"
#include "EF_HeaderLines.h"
#include "EF_R2C.h"
#include "EF_Records.h"
#include "EF_TB0.h"
