// SPDX-License-Identifier: MIT
// See print_files.h.
#include "job/print_files.h"

#include "job/job_output.h"
#include "printers/screen_printer.h"
#include "printers/text_printer.h"

namespace kesto {
namespace {

/// One file to print: its name in messages, its names in the stamp.
struct Source {
  std::string shown;
  FileNames names;
  bool standard_input = false;
};

std::string not_found_reason(const platform::NotFound& not_found) {
  switch (not_found.why) {
    case platform::NotFound::directory:
      return "is a directory";
    case platform::NotFound::not_regular:
      return "not a regular file";
    case platform::NotFound::no_match:
      return "no regular file matches";
    case platform::NotFound::system_error:
      break;
  }
  return not_found.error.text;
}

// Every file found gets its front-side command before it is opened, as
// ever; before the output opens, the commands wait for its header.
void front_side(Job& job) {
  if (job.settings.combine) return;
  if (job.sink)
    put_front_side(job.out);
  else
    ++job.pending_front_sides;
}

// False only when the output could not be opened.
bool print_source(Job& job, const Source& source) {
  front_side(job);
  const char* shown = source.shown.c_str();
  platform::Opened<platform::InputFile> opened =
      source.standard_input ? job.system.open_standard_input() : job.system.open_input(source.shown);
  if (!opened.file) {
    std::fprintf(job.messages, "Error opening file: %s.\n", shown);
    report(job, source.shown, opened.error.text);
    return true;
  }
  if (!job.sink && !open_job_output(job)) return false;
  if (job.files_printed++ == 0) job.first_file = source.standard_input ? "stdin" : source.shown;
  std::fprintf(job.messages, "Now printing file: %s\n", shown);
  TextInput input(std::move(opened.file));
  if (job.settings.screen_mode)
    print_screen_file(job.layout, source.names, input);
  else
    print_text_file(job.layout, source.names, input);
  // What was read is printed; the user learns why it ends there.
  if (input.error) std::fprintf(job.messages, "Error reading file: %s: %s.\n", shown, input.error->text.c_str());
  return true;
}

bool print_argument(Job& job, const FileArgument& argument) {
  if (argument.repeated) {
    report(job, "-", "standard input is printed once; this - is left out");
    return true;
  }
  if (argument.standard_input) return print_source(job, {"-", {"stdin", "stdin"}, true});
  if (argument.search.files.empty()) {
    std::fprintf(job.messages, "File %s not found.\n", argument.text);
    report(job, argument.text, not_found_reason(argument.search.not_found));
    return true;
  }
  for (const platform::FoundFile& file : argument.search.files) {
    if (!print_source(job, {file.full_path, {file.full_path, file.file_name}})) return false;
    if (output_failed(job.out)) return true;
  }
  return true;
}

}  // namespace

// The first failed write ends the job: no further file is printed, and
// finish_job reports the failure once.
bool print_arguments(Job& job, const std::vector<FileArgument>& arguments) {
  for (const FileArgument& argument : arguments) {
    if (!print_argument(job, argument)) return false;
    if (output_failed(job.out)) return true;
  }
  return true;
}

}  // namespace kesto
