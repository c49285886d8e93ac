// SPDX-License-Identifier: MIT
// A kesto listing seen on its sheets: the two halves, the divider, the
// footers and the index tabs, found from where the printer put things.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/areas.h"
#include "pcl/page_model.h"

namespace kesto::pcl {

/// The columns of the 17-pitch font that an area spans: kesto's own areas.
struct HalfColumns {
  int first;
  int last;
};
inline constexpr HalfColumns columns_of(Area area) { return {area.left, area.right}; }
inline constexpr HalfColumns half_columns[2] = {columns_of(areas::left_half), columns_of(areas::right_half)};
inline constexpr HalfColumns full_width = columns_of(areas::full_width);
inline constexpr int divider_column = areas::divider.left;

/// The bytes printed on one whole row within the columns, blanks where
/// nothing stands and trailing blanks left off.
std::string row_text(const Sheet& sheet, int row, HalfColumns columns);
/// The same row as the characters the printer drew, in whatever symbol set
/// each was printed.
std::u32string row_characters(const Sheet& sheet, int row, HalfColumns columns);
/// half 0 is the left half, 1 the right half.
std::string row_text(const Sheet& sheet, int row, int half);
/// Every row of the half from row 0 to its last row with text.
std::vector<std::string> half_text(const Sheet& sheet, int half);

/// Where a text stands: sheet number (from 1), half, row and the column
/// of its first character.
struct Place {
  int sheet;
  int half;
  int row;
  int column;
  bool operator==(const Place&) const = default;
};
/// The first place of the text, in the order sheet, half, row, column.
std::optional<Place> find_text(const PageModel& model, std::string_view text);
std::vector<Place> find_all(const PageModel& model, std::string_view text);

/// The rows (in steps of half a row) of the '|' marks in the divider column.
std::vector<double> divider_rows(const Sheet& sheet);

/// A shaded rectangle and the text printed inside it. Positions are those
/// of the PCL cursor commands: dots from the logical page's left edge and
/// from the top margin.
struct IndexTab {
  double x_dots;
  double y_dots;
  double width_dots;
  double height_dots;
  int shading;  ///< percent
  std::string label;
  std::u32string label_characters;  ///< what the printer drew for the label
  /// The right margin the label's text was printed against, in dots from
  /// the logical page's left edge: the printer drops what would cross it.
  double label_right_limit_dots;
};
std::vector<IndexTab> index_tabs(const Sheet& sheet);

}  // namespace kesto::pcl
