// SPDX-License-Identifier: MIT
// The file arguments of a run, checked before the output opens: which name
// a file, and whether the output would write into one. A pattern's matches
// are found only as they are printed, one at a time, so that a job of any
// number of files holds no more of them than one.
#pragma once

#include <optional>
#include <vector>

#include "job/job.h"

namespace kesto {

struct FileArgument {
  const char* text = nullptr;    ///< as given
  bool standard_input = false;   ///< "-"
  bool repeated = false;         ///< a "-" after the first: standard input is read once
  /// The file it named when it was checked; nothing when it named none (a
  /// pattern, or a name that gives no file).
  std::optional<platform::FileId> named;
};

/// Checks argv[1] to argv[retained - 1], in order.
std::vector<FileArgument> check_file_arguments(Job& job, int retained, char** argv);

/// Whether the output names a file that exists and that an argument names
/// (or standard input is), by whatever path, link or symbolic link. Keeps
/// the output's identity in the job.
bool output_is_input(Job& job, const std::vector<FileArgument>& arguments);

/// A file that a pattern matched and that is the output itself, as
/// output_is_input found it: left out of the pattern, as the output is
/// written anew (the listing of a run before, say).
bool is_the_output(const Job& job, const platform::FoundFile& file);

/// A file that the argument names now but did not name when it was
/// checked: another file took the name meanwhile, which was never held
/// against the output.
bool replaced_since_checked(const FileArgument& argument, const platform::FoundFile& file);

}  // namespace kesto
