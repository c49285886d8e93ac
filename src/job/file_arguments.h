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

/// Whether the output names a file that exists and that an argument names
/// (or standard input is), by whatever path, link or symbolic link. Keeps
/// the output's identity in the job.
bool output_is_input(Job& job, const std::vector<FileArgument>& arguments);

/// A file that a pattern matched and that is the output itself, as
/// output_is_input found it: left out of the pattern, as the output is
/// written anew (the listing of a run before, say).
bool is_the_output(const Job& job, const platform::FoundFile& file);

}  // namespace kesto
