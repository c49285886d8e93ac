// The options of a run: first from the KESTO variable, then from the
// command line.
#pragma once

#include "job/job.h"

namespace kesto {

struct SettingsOutcome {
  bool ok = true;    ///< false after a usage error, which has been reported
  int retained = 1;  ///< words left in argv, the program name included
};

/// Fills the job's settings from KESTO and the command line, moving the
/// file arguments to the front of argv. Usage errors go to the console.
SettingsOutcome read_settings(Job& job, int argc, char** argv);

}  // namespace kesto
