// The options of a run: first from the KESTO variable, then from the
// command line.
#pragma once

#include "job/job.h"

namespace kesto {

struct SettingsOutcome {
  bool ok = true;    ///< false after a usage error, which has been reported
  int retained = 1;  ///< words left in argv, the program name included
};

/// Fills settings from KESTO and the command line, moving the file
/// arguments to the front of argv. Usage errors go to console.err.
SettingsOutcome read_settings(Settings& settings, int argc, char** argv, const Console& console);

}  // namespace kesto
