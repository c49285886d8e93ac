// One run of kesto: one print job from the options and file arguments.
#pragma once

#include "job/job.h"
#include "platform/system.h"

namespace kesto {

/// Runs the job and returns the exit status: 0 when the whole job reached
/// its output, 1 on a usage error or an output that cannot be opened, 255
/// when writing or closing the output, or writing the messages, failed.
int run_job(int argc, char** argv, platform::System& system = platform::real_system(), Console console = {});

}  // namespace kesto
