// Opening and closing the files to print, with the messages the user sees.
#include "printers/file_messages.h"

#include "platform/platform.h"

namespace kesto {

std::optional<TextInput> open_for_printing(Job& job, const char* path) {
  std::optional<TextInput> input = text_open(path);
  if (!input) {
    std::fprintf(job.console.out, "Error opening file: %s.\n", path);
    return std::nullopt;
  }
  std::fprintf(job.console.out, "Now printing file: %s\n", path);
  return input;
}

void close_after_printing(Job& job, TextInput& input, const char* path) {
  if (input.error != 0)
    std::fprintf(job.console.out, "Error reading file: %s: %s.\n", path, platform::error_text(input.error).c_str());
  text_close(input);
}

}  // namespace kesto
