// SPDX-License-Identifier: MIT
// One run of kesto: one print job from the options and file arguments.
#pragma once

#include "job/job.h"
#include "platform/system.h"

namespace kesto {

/// Runs the job and returns the exit status: 0 when the whole job reached
/// its output (and for --help and --version); 1 on a usage error, an output
/// that cannot be opened, an output that is also an input, or a run that
/// found or opened no file (nothing is sent then); 255 when writing or
/// closing the output, or writing the messages, failed.
int run_job(int argc, char** argv, platform::System& system = platform::real_system(), Console console = {});

/// The program itself: the process's standard streams made safe before
/// anything else (platform::prepare_standard_streams), then run_job.
int run_program(int argc, char** argv);

}  // namespace kesto
