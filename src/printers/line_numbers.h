// With -l, the field in front of every printed line of a text file: the
// line's number, right-aligned in five columns and followed by a blank, or
// on the rest of a wrapped line a '+' in the field's last column.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace kesto {

struct LineNumbers {
  static constexpr int narrowest = 5;
  static constexpr int longest = 20;  ///< digits of any 64-bit count
  /// The most bytes a field takes: the widest number and its blank.
  static constexpr std::size_t most_bytes = longest + 1;

  /// The current line's number, right-aligned behind blanks and followed
  /// by the blank; counted up in place, as a division a line would cost.
  std::array<char, longest + 1> number = filled_with(' ', '1');
  /// The continuation mark, right-aligned the same way.
  std::array<char, longest + 1> mark = filled_with(' ', '+');
  int digits = 1;
  /// The current line's number is on paper: a further field of this line
  /// is a continuation mark.
  bool shown = false;

  /// Columns of the field, the blank included. A number wider than five
  /// digits widens it, also for the rest of its line.
  int width() const { return std::max(narrowest, digits) + 1; }

  /// The next field of the current line: its number, then marks.
  std::string_view next_field() {
    const std::array<char, longest + 1>& field = shown ? mark : number;
    shown = true;
    return {field.data() + field.size() - width(), static_cast<std::size_t>(width())};
  }

  /// The line end: what follows is the next line.
  void next_line() {
    shown = false;
    for (int i = longest - 1; i >= 0; --i) {
      char& d = number[i];
      if (d == ' ') {
        d = '1';
        ++digits;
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
  static constexpr std::array<char, longest + 1> filled_with(char blank, char last) {
    std::array<char, longest + 1> field{};
    field.fill(blank);
    field[longest - 1] = last;
    return field;
  }
};

}  // namespace kesto
