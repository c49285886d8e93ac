// SPDX-License-Identifier: MIT
// The CR of a CR LF pair, dropped in place: the text-mode step that a file
// with CR LF line ends takes at every line.
#pragma once

#include <cstddef>

namespace kesto {

/// Drops every CR in [text, text + n) that an LF follows within it, moving
/// the bytes after it down; a CR in the last place stays, whatever follows
/// it. Returns the new length.
std::size_t drop_cr_before_lf(char* text, std::size_t n);

}  // namespace kesto
