// SPDX-License-Identifier: MIT
// See print_files.h.
#include "job/print_files.h"

#include <cerrno>

#include "job/highlighting.h"
#include "job/job_output.h"
#include "job/read_ahead.h"
#include "printers/screen_printer.h"
#include "printers/text_printer.h"

namespace kesto {
namespace {

/// One file to print: its name in messages, its names in the stamp.
struct Source {
  std::string shown;
  FileNames names;
  bool standard_input = false;
  /// Another file took the name after the files were checked.
  bool replaced = false;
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

// Standard input that is a directory is refused as a directory argument
// is; the system says what it is at its first read.
bool refused_as_directory(Job& job, const Source& source, const ReadAhead& input) {
  if (!source.standard_input || !input.first_error() || input.first_error()->code != EISDIR) return false;
  std::fprintf(job.messages, "File %s not found.\n", terminal_text(source.shown).c_str());
  report(job, source.shown, not_found_reason({platform::NotFound::directory, {}}));
  return true;
}

// A file that holds nothing prints nothing: no sheet, no tab step, no
// front-side command. Said on standard output with the other per-file
// messages, as it is no failure.
bool left_out_as_empty(Job& job, const Source& source, const ReadAhead& input) {
  if (!input.empty()) return false;
  std::fprintf(job.messages, "File %s is empty; nothing printed.\n", terminal_text(source.shown).c_str());
  return true;
}

// The job's own file among the inputs, by whatever name it came to be
// there after the search: it would be read as it is written, without end.
bool is_job_output(Job& job, const platform::InputFile& input) {
  if (!job.sink) return false;
  platform::FileId output = job.sink->identity();
  return output.inode != 0 && platform::same_file(input.identity(), output);
}

// The file, announced, printed in its mode, and what ended it said.
void print_contents(Job& job, const Source& source, std::unique_ptr<ReadAhead> read_ahead) {
  std::string shown_text = terminal_text(source.shown);
  const char* shown = shown_text.c_str();
  if (job.files_printed++ == 0) job.first_file = source.standard_input ? "stdin" : source.shown;
  std::fprintf(job.messages, "Now printing file: %s\n", shown);
  TextInput input(std::move(read_ahead));
  Highlighter* highlighter = job.highlighter.get();
  if (highlighter != nullptr) highlighter->start_file(source.names.file_name, job.settings.screen_mode != 0);
  if (job.settings.screen_mode)
    print_screen_file(job.layout, source.names, input, highlighter);
  else
    print_text_file(job.layout, source.names, input, highlighter);
  // What was read is printed; the user learns why it ends there.
  if (input.error)
    std::fprintf(job.messages, "Error reading file: %s: %s.\n", shown, terminal_text(input.error->text).c_str());
  if (highlighter != nullptr)
    if (std::optional<std::string> why = plain_reason(highlighter->end_file())) report(job, source.shown, *why);
}

// False only when the output could not be opened.
bool print_source(Job& job, const Source& source) {
  std::string shown_text = terminal_text(source.shown);
  const char* shown = shown_text.c_str();
  platform::Opened<platform::InputFile> opened =
      source.standard_input ? job.system.open_standard_input() : job.system.open_input(source.shown);
  if (!opened.file) {
    front_side(job);
    std::fprintf(job.messages, "Error opening file: %s.\n", shown);
    report(job, source.shown, opened.error.text);
    return true;
  }
  // Left out as a file that cannot be opened is: it was never held against
  // the output.
  if (source.replaced) {
    front_side(job);
    std::fprintf(job.messages, "Error opening file: %s.\n", shown);
    report(job, source.shown,
           is_job_output(job, *opened.file) ? "is the output being written; left out"
                                            : "was replaced after the files were checked; left out");
    return true;
  }
  auto read_ahead = std::make_unique<ReadAhead>(std::move(opened.file), job.first_read.get());
  if (refused_as_directory(job, source, *read_ahead) || left_out_as_empty(job, source, *read_ahead)) return true;
  front_side(job);
  if (!job.sink && !open_job_output(job)) return false;
  if (is_job_output(job, *read_ahead)) {
    std::fprintf(job.messages, "Error opening file: %s.\n", shown);
    report(job, source.shown, "is the output being written; left out");
    return true;
  }
  print_contents(job, source, std::move(read_ahead));
  return true;
}

// A file found for an argument as it is printed.
bool print_found(Job& job, const FileArgument& argument, const platform::FoundFile& file) {
  if (is_the_output(job, file)) {
    report(job, file.full_path, std::string("is this job's output; left out of the pattern ") + argument.text);
    return true;
  }
  return print_source(job, {file.full_path, {file.full_path, file.file_name}, false,
                            replaced_since_checked(argument, file)});
}

// A pattern is searched again here, its files taken one at a time.
bool print_argument(Job& job, const FileArgument& argument) {
  if (argument.repeated) {
    report(job, "-", "standard input is printed once; this - is left out");
    return true;
  }
  if (argument.standard_input) return print_source(job, {"-", {"stdin", "stdin"}, true});
  std::unique_ptr<platform::FileCursor> files = job.system.search_files(argument.text);
  bool found = false;
  while (std::optional<platform::FoundFile> file = files->next()) {
    found = true;
    if (!print_found(job, argument, *file)) return false;
    if (output_failed(job.out)) return true;
  }
  if (!found) {
    std::fprintf(job.messages, "File %s not found.\n", terminal_text(argument.text).c_str());
    report(job, argument.text, not_found_reason(files->not_found()));
  }
  return true;
}

}  // namespace

// The first failed write ends the job: no further file is printed, and
// finish_job reports the failure once.
bool print_arguments(Job& job, const std::vector<FileArgument>& arguments) {
  // Made before any file's buffers, so that theirs come and go as before.
  job.first_read = std::make_unique_for_overwrite<char[]>(first_read_size);
  for (const FileArgument& argument : arguments) {
    if (!print_argument(job, argument)) return false;
    if (output_failed(job.out)) return true;
  }
  return true;
}

}  // namespace kesto
