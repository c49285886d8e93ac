// SPDX-License-Identifier: MIT
// Commands with binary data; see skipped_data.h.
#include "pcl/skipped_data.h"

#include <string_view>

namespace kesto::pcl {
namespace {

struct DataCommand {
  char kind;
  char group;
  char letter;
};

// Raster rows and planes, patterns, raster and image configuration, colour
// tables, dither matrices, driver configuration, transparent print data,
// alphanumeric IDs, symbol set definitions, character and font downloads,
// and I/O configuration.
constexpr DataCommand data_commands[] = {
    {'*', 'b', 'W'}, {'*', 'b', 'V'}, {'*', 'c', 'W'}, {'*', 'g', 'W'}, {'*', 'v', 'W'},
    {'*', 'l', 'W'}, {'*', 'i', 'W'}, {'*', 'm', 'W'}, {'*', 'o', 'W'}, {'&', 'p', 'X'},
    {'&', 'n', 'W'}, {'(', 'f', 'W'}, {'(', 's', 'W'}, {')', 's', 'W'}, {'&', 'b', 'W'},
};

}  // namespace

std::size_t skipped_data_length(const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.value.ten_thousandths <= 0) return 0;
  for (const DataCommand& command : data_commands) {
    if (command.kind == sequence.kind && command.group == sequence.group && command.letter == parameter.letter) {
      return static_cast<std::size_t>(parameter.value.integer());
    }
  }
  return 0;
}

}  // namespace kesto::pcl
