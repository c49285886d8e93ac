// SPDX-License-Identifier: MIT
// Input files read in text mode: a CR LF pair arrives as LF, and a Ctrl-Z
// ends the input where nothing but line ends (LF, CR) and Ctrl-Z follow it,
// the old end-of-file mark; any other Ctrl-Z is a byte of the text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace kesto {

/// Bytes of the input after a Ctrl-Z, while only line ends and Ctrl-Z
/// follow it: each byte with how often it comes in a row, so that however
/// many line ends follow, they take a few bytes.
using HeldBytes = std::vector<std::pair<char, uint64_t>>;

struct TextInput {
  explicit TextInput(std::unique_ptr<platform::InputFile> file);

  std::unique_ptr<platform::InputFile> file;
  std::optional<platform::Error> error;  ///< the read the system failed, which ended the input
  HeldBytes held;                        ///< from a Ctrl-Z that may be the end-of-file mark
  HeldBytes released;                    ///< held bytes that text after them made the file's
  std::string carry;                     ///< that text, delivered after them
  std::unique_ptr<char[]> raw;          ///< raw bytes read ahead of the requests
  std::size_t raw_pos = 0, raw_end = 0;
  bool raw_eof = false;
};

/// Reads up to count raw bytes, translates them in place and returns how many
/// remain: 0 at end of input, negative on a read error.
long text_read(TextInput& input, char* buffer, std::size_t count);

}  // namespace kesto
