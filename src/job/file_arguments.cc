// SPDX-License-Identifier: MIT
// See file_arguments.h.
#include "job/file_arguments.h"

#include <cstring>

namespace kesto {

namespace {

// The file an argument names, if it names one rather than matching files
// as a pattern; the search goes no further than its first file, and not
// into a pattern's directories at all.
std::optional<platform::FileId> named_file(Job& job, const char* argument) {
  std::unique_ptr<platform::FileCursor> files = job.system.search_files(argument);
  if (files->matching()) return std::nullopt;
  std::optional<platform::FoundFile> first = files->next();
  if (!first || first->matched) return std::nullopt;
  return first->id;
}

bool same_id(platform::FileId a, platform::FileId b) { return a.device == b.device && a.inode == b.inode; }

}  // namespace

std::vector<FileArgument> check_file_arguments(Job& job, int retained, char** argv) {
  std::vector<FileArgument> arguments;
  bool standard_input_seen = false;
  for (int i = 1; i < retained; ++i) {
    FileArgument argument;
    argument.text = argv[i];
    if (std::strcmp(argv[i], "-") == 0) {
      argument.standard_input = true;
      argument.repeated = standard_input_seen;
      standard_input_seen = true;
    } else {
      argument.named = named_file(job, argv[i]);
    }
    arguments.push_back(argument);
  }
  return arguments;
}

bool output_is_input(Job& job, const std::vector<FileArgument>& arguments) {
  job.output_id = job.system.output_file_id(job.settings.output_name);
  for (const FileArgument& argument : arguments) {
    if (argument.standard_input && platform::same_file(job.system.standard_input_id(), job.output_id)) return true;
    if (argument.named && platform::same_file(*argument.named, job.output_id)) return true;
  }
  return false;
}

bool is_the_output(const Job& job, const platform::FoundFile& file) {
  return file.matched && platform::same_file(file.id, job.output_id);
}

bool replaced_since_checked(const FileArgument& argument, const platform::FoundFile& file) {
  return !file.matched && !(argument.named && same_id(*argument.named, file.id));
}

}  // namespace kesto
