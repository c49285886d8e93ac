// SPDX-License-Identifier: MIT
// The options of a run: first from the KESTO variable, then from the
// command line; and the two commands --help and --version.
#pragma once

#include <optional>
#include <string>

#include "job/job.h"
#include "options/parse_options.h"

namespace kesto {

struct SettingsOutcome {
  enum Request { run, help, version, usage_error } request = run;
  int retained = 1;          ///< words left in argv, the program name included
  ParseResult parse;         ///< for a usage error: what the parser met
  bool in_environment = false;  ///< the illegal letter came from KESTO
  std::optional<std::string> refusal;  ///< why the values cannot work, for a usage error
};

/// Fills the job's settings from KESTO and the command line, moving the
/// file arguments to the front of argv. Prints nothing: a usage error is
/// reported by report_usage_error, once the banner is out.
SettingsOutcome read_settings(Job& job, int argc, char** argv);

/// The usage error's lines and the option listing, on standard error.
void report_usage_error(Job& job, const SettingsOutcome& outcome);

/// The option listing with the values in force, on the given stream.
void list_options(Job& job, std::FILE* stream);

}  // namespace kesto
