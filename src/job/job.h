// Everything one print job holds, made by run_job and passed by reference.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/output_stream.h"
#include "base/settings.h"
#include "platform/system.h"
#include "sheet/layout.h"
#include "sheet/stamp_clock.h"

namespace kesto {

/// Where the program's messages go: standard output and standard error,
/// or whatever a test puts in their place.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

struct Job {
  Job(platform::System& system, Console console)
      : system(system), console(console), clock(system), layout(settings, out, clock) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  platform::System& system;
  Console console;
  Settings settings;
  /// The value of KESTO, kept for the whole run: string options refer into it.
  std::string environment_options;
  std::unique_ptr<platform::OutputSink> sink;
  OutputStream out;
  StampClock clock;
  Layout layout;  ///< refers to settings, out and clock
};

}  // namespace kesto
