// See print_files.h.
#include "job/print_files.h"

#include "printers/screen_printer.h"
#include "printers/text_printer.h"

namespace kesto {
namespace {

void print_file(Job& job, const platform::FoundFile& found) {
  const char* path = found.full_path.c_str();
  platform::Opened<platform::InputFile> opened = job.system.open_input(found.full_path);
  if (!opened.file) {
    std::fprintf(job.console.out, "Error opening file: %s.\n", path);
    return;
  }
  std::fprintf(job.console.out, "Now printing file: %s\n", path);
  TextInput input(std::move(opened.file));
  FileNames names{found.full_path, found.file_name};
  if (job.settings.screen_mode)
    print_screen_file(job.layout, names, input);
  else
    print_text_file(job.layout, names, input);
  // What was read is printed; the user learns why it ends there.
  if (input.error) std::fprintf(job.console.out, "Error reading file: %s: %s.\n", path, input.error->text.c_str());
}

}  // namespace

void print_argument(Job& job, const char* argument) {
  std::vector<platform::FoundFile> files = job.system.find_files(argument);
  if (files.empty()) {
    std::fprintf(job.console.out, "File %s not found.\n", argument);
    return;
  }
  for (const platform::FoundFile& file : files) {
    // Reading the job while it is written would never reach an end.
    if (platform::same_file(file.id, job.sink->id())) {
      std::fprintf(job.console.out, "File %s is the output, not printed.\n", file.full_path.c_str());
      continue;
    }
    if (!job.settings.combine) put_front_side(job.out);
    print_file(job, file);
  }
}

}  // namespace kesto
