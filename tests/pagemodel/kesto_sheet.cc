// SPDX-License-Identifier: MIT
// Reading a kesto listing off the page model; see kesto_sheet.h.
#include "pagemodel/kesto_sheet.h"

#include <algorithm>
#include <cmath>

namespace kesto::pcl {
namespace {

bool on_whole_row(const Glyph& glyph, int row) { return glyph.row == row; }

bool inside(const TextRun& run, const Rectangle& box) {
  return run.x_dots >= box.x_dots && run.x_dots < box.x_dots + box.width_dots && run.y_dots >= box.y_dots &&
         run.y_dots < box.y_dots + box.height_dots;
}

void add_places(const Sheet& sheet, int half, std::string_view text, std::vector<Place>& places) {
  std::vector<std::string> rows = half_text(sheet, half);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t at = rows[row].find(text); at != std::string::npos; at = rows[row].find(text, at + 1)) {
      places.push_back({sheet.number, half, static_cast<int>(row), half_columns[half].first + static_cast<int>(at)});
    }
  }
}

}  // namespace

// A row of a text type, each glyph in its column as what of it takes.
template <typename Text, typename What>
Text row_of(const Sheet& sheet, int row, HalfColumns columns, What what) {
  Text text(static_cast<std::size_t>(columns.last - columns.first + 1), ' ');
  for (const Glyph& glyph : sheet.glyphs) {
    if (!on_whole_row(glyph, row) || glyph.column != std::floor(glyph.column)) continue;
    int column = static_cast<int>(glyph.column);
    if (column >= columns.first && column <= columns.last) text[column - columns.first] = what(glyph);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string row_text(const Sheet& sheet, int row, HalfColumns columns) {
  return row_of<std::string>(sheet, row, columns, [](const Glyph& g) { return static_cast<char>(g.byte); });
}

std::u32string row_characters(const Sheet& sheet, int row, HalfColumns columns) {
  return row_of<std::u32string>(sheet, row, columns, [](const Glyph& g) { return g.character; });
}

std::string row_text(const Sheet& sheet, int row, int half) { return row_text(sheet, row, half_columns[half]); }

std::vector<std::string> half_text(const Sheet& sheet, int half) {
  int last = -1;
  for (const Glyph& glyph : sheet.glyphs) {
    if (glyph.column >= half_columns[half].first && glyph.column <= half_columns[half].last &&
        glyph.row == std::floor(glyph.row) && glyph.row > last) {
      last = static_cast<int>(glyph.row);
    }
  }
  std::vector<std::string> rows;
  for (int row = 0; row <= last; ++row) rows.push_back(row_text(sheet, row, half));
  return rows;
}

std::vector<Place> find_all(const PageModel& model, std::string_view text) {
  std::vector<Place> places;
  for (const Sheet& sheet : model.sheets) {
    add_places(sheet, 0, text, places);
    add_places(sheet, 1, text, places);
  }
  return places;
}

std::optional<Place> find_text(const PageModel& model, std::string_view text) {
  std::vector<Place> places = find_all(model, text);
  if (places.empty()) return std::nullopt;
  return places.front();
}

std::vector<double> divider_rows(const Sheet& sheet) {
  std::vector<double> rows;
  for (const Glyph& glyph : sheet.glyphs) {
    if (glyph.byte == '|' && glyph.column == divider_column) rows.push_back(glyph.row);
  }
  return rows;
}

std::vector<IndexTab> index_tabs(const Sheet& sheet) {
  std::vector<IndexTab> tabs;
  for (const Rectangle& box : sheet.rectangles) {
    if (box.fill != 2) continue;
    IndexTab tab{box.x_dots, box.y_dots - sheet.top_margin_dots, box.width_dots, box.height_dots, box.area_fill, "",
                 U"", sheet.width_dots};
    for (const TextRun& run : sheet.runs) {
      if (!inside(run, box)) continue;
      tab.label += run.text;
      tab.label_characters += run.characters;
      tab.label_right_limit_dots = std::min(tab.label_right_limit_dots, run.right_limit_dots);
    }
    tabs.push_back(tab);
  }
  return tabs;
}

}  // namespace kesto::pcl
