// Input files read in text mode: a CR LF pair arrives as LF, and the first
// Ctrl-Z ends the input.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace kesto {

struct TextInput {
  platform::InputFile file;
  bool ended = false;  ///< a Ctrl-Z was met: every later read delivers nothing
  int error = 0;       ///< set when the system failed a read
  std::unique_ptr<char[]> raw;  ///< raw bytes read ahead of the requests
  std::size_t raw_pos = 0, raw_end = 0;
  bool raw_eof = false;
};

std::optional<TextInput> text_open(const char* path);
/// Reads up to count raw bytes, translates them in place and returns how many
/// remain: 0 at end of input, negative on a read error.
long text_read(TextInput& input, char* buffer, std::size_t count);
void text_close(TextInput& input);

}  // namespace kesto
