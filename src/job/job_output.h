// SPDX-License-Identifier: MIT
// The job's output: opened when the first file opens, so that a run that
// prints nothing sends nothing; ended, and for the spooler handed over,
// once every file is done.
#pragma once

#include "job/job.h"

namespace kesto {

/// The output the settings name, opened now: for the spooler, the sink that
/// hands the job to lp once it is whole.
platform::Opened<platform::OutputSink, platform::OutputFailure> open_sink(Job& job);

/// Opens the output and writes the job header, or says why it cannot.
bool open_job_output(Job& job);

/// Writes the job end, closes the output (the spooler then gets the whole
/// job), and gives the closing lines; returns the exit status.
int finish_job(Job& job);

}  // namespace kesto
