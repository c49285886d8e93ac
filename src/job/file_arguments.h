// SPDX-License-Identifier: MIT
// The file arguments of a run, all searched before the output opens: what
// each names or matches, and whether the output would write into one.
#pragma once

#include <vector>

#include "job/job.h"

namespace kesto {

struct FileArgument {
  const char* text = nullptr;    ///< as given
  bool standard_input = false;   ///< "-"
  bool repeated = false;         ///< a "-" after the first: standard input is read once
  platform::FileSearch search;   ///< for anything but "-"
};

/// Searches argv[1] to argv[retained - 1], in order.
std::vector<FileArgument> find_file_arguments(Job& job, int retained, char** argv);

/// Whether the output names a file that exists and that an argument would
/// print, by whatever path, link or symbolic link.
bool output_is_input(Job& job, const std::vector<FileArgument>& arguments);

}  // namespace kesto
