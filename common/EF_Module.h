// The EnSim header library: records of r2c and tb0 headers and of event files with their
// defaults, and the operations that read such headers line by line.
#pragma once

#include "EF_Event.h"
#include "EF_R2C.h"
#include "EF_Records.h"
#include "EF_Source.h"
#include "EF_TB0.h"
