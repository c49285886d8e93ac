// SPDX-License-Identifier: MIT
// With -l, the field in front of every printed line of a text file: the
// line's number, right-aligned in five columns and followed by a blank, or
// on the rest of a wrapped line a '+' in the field's last column.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kesto {

struct LineNumbers {
  static constexpr int narrowest = 5;
  static constexpr int longest = 20;  ///< digits of any 64-bit count
  /// The most bytes a field takes: the widest number and its blank.
  static constexpr std::size_t most_bytes = longest + 1;
  /// A field of up to this many bytes is copied in one store of as many.
  static constexpr std::size_t one_store = 16;

  /// The current line's number, right-aligned behind blanks and followed
  /// by the blank; counted up in place, as a division a line would cost.
  /// The bytes after the blank let one store copy a field.
  using Field = std::array<char, most_bytes + one_store>;
  Field number = filled_with('1');
  /// The continuation mark, right-aligned the same way.
  Field mark = filled_with('+');
  int digits = 1;
  /// Columns of the field, the blank included. A number wider than five
  /// digits widens it, also for the rest of its line.
  int width = narrowest + 1;
  /// The current line's number is on paper: a further field of this line
  /// is a continuation mark.
  bool shown = false;

  /// The next field of the current line: its number, then marks.
  std::string_view next_field() {
    const Field& field = shown ? mark : number;
    shown = true;
    return {field.data() + most_bytes - width, static_cast<std::size_t>(width)};
  }

  /// Writes the next field to dest, which has room for most_bytes: a line
  /// of a listing is short, so the usual field goes in one store (the
  /// bytes past it are overwritten later) rather than a call to copy it.
  char* put_next_field(char* dest) {
    std::string_view field = next_field();
    if (field.size() <= one_store)
      std::memcpy(dest, field.data(), one_store);
    else
      std::memcpy(dest, field.data(), field.size());
    return dest + field.size();
  }

  /// The line end: what follows is the next line.
  void next_line() {
    shown = false;
    char& units = number[longest - 1];
    if (units != '9') {
      ++units;
      return;
    }
    for (int i = longest - 1; i >= 0; --i) {
      char& d = number[i];
      if (d == ' ') {
        d = '1';
        ++digits;
        width = std::max(narrowest, digits) + 1;
        return;
      }
      if (d != '9') {
        ++d;
        return;
      }
      d = '0';
    }
  }

 private:
  static constexpr Field filled_with(char last) {
    Field field{};
    field.fill(' ');
    field[longest - 1] = last;
    return field;
  }
};

}  // namespace kesto
