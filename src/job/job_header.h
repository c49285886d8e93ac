// The PCL that opens and ends every job.
#pragma once

#include <cstdint>

#include "job/output_stream.h"
#include "job/settings.h"

namespace kesto {

/// Reset, landscape 17-pitch page set-up, top margin, duplex, paper source.
void write_job_header(OutputStream& out, const Settings& settings, int16_t top_margin);
void write_job_end(OutputStream& out);

}  // namespace kesto
