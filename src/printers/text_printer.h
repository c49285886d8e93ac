// Plain-text files, two-up: tabs expanded, long lines wrapped, form feeds
// starting a new half.
#pragma once

#include "job/job.h"

namespace kesto {

void print_text_file(Job& job, const char* path);

}  // namespace kesto
