// SPDX-License-Identifier: MIT
// Input files read in text mode: a CR LF pair arrives as LF, and the first
// Ctrl-Z ends the input.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/system.h"

namespace kesto {

struct TextInput {
  explicit TextInput(std::unique_ptr<platform::InputFile> file);

  std::unique_ptr<platform::InputFile> file;
  bool ended = false;                   ///< a Ctrl-Z was met: every later read delivers nothing
  std::optional<platform::Error> error;  ///< the read the system failed, which ended the input
  std::unique_ptr<char[]> raw;          ///< raw bytes read ahead of the requests
  std::size_t raw_pos = 0, raw_end = 0;
  bool raw_eof = false;
};

/// Reads up to count raw bytes, translates them in place and returns how many
/// remain: 0 at end of input, negative on a read error.
long text_read(TextInput& input, char* buffer, std::size_t count);

}  // namespace kesto
