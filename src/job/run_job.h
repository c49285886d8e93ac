// One run of kesto: one print job from the options and file arguments.
#pragma once

#include <string>

#include "job/job.h"

namespace kesto {

struct JobIo {
  Console console;
  /// When set, the job is written here instead of to the output name
  /// (the name is still parsed and shown); for tests and fuzzing.
  std::string* capture = nullptr;
};

/// Runs the job and returns the exit status: 0 when the whole job reached
/// its output, 1 on a usage error or an output that cannot be opened, 255
/// when writing or closing the output failed.
int run_job(int argc, char** argv, const JobIo& io = {});

}  // namespace kesto
