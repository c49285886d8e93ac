// SPDX-License-Identifier: MIT
// What the printer draws for a byte in each symbol set the model knows.
#pragma once

#include <cstdint>
#include <optional>

#include "pcl/page_model.h"

namespace kesto::pcl {

/// What a byte that is not a control code does in a symbol set.
enum class ByteEffect {
  nothing,     ///< no mark and no move: a control byte without a meaning
  blank_cell,  ///< the cursor moves a cell, nothing is drawn: the space, a code the set leaves undefined
  character,   ///< a character is drawn in a cell
};

struct Printed {
  ByteEffect effect = ByteEffect::nothing;
  char32_t character = 0;  ///< for ByteEffect::character
};

Printed printed_form(SymbolSet set, unsigned char byte);
/// The same for a byte of transparent print data (ESC &p#X), which the
/// printer draws whatever it would mean as a control code: PC-8 has a
/// picture for every code (ESC a left arrow), and NUL a blank cell.
Printed transparent_form(SymbolSet set, unsigned char byte);

/// The set that ESC ( value letter names (10U is value 10, letter 'U'), or
/// nothing when the model does not know it.
std::optional<SymbolSet> symbol_set_named(int64_t value, char letter);

}  // namespace kesto::pcl
