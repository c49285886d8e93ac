// SPDX-License-Identifier: MIT
// See file_arguments.h.
#include "job/file_arguments.h"

#include <cstring>

namespace kesto {

std::vector<FileArgument> find_file_arguments(Job& job, int retained, char** argv) {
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
      argument.search = job.system.find_files(argv[i]);
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool output_is_input(Job& job, const std::vector<FileArgument>& arguments) {
  job.output_id = job.system.output_file_id(job.settings.output_name);
  for (const FileArgument& argument : arguments) {
    if (argument.standard_input && platform::same_file(job.system.standard_input_id(), job.output_id)) return true;
    for (const platform::FoundFile& file : argument.search.files)
      if (!file.matched && platform::same_file(file.id, job.output_id)) return true;
  }
  return false;
}

bool is_the_output(const Job& job, const platform::FoundFile& file) {
  return file.matched && platform::same_file(file.id, job.output_id);
}

}  // namespace kesto
