// SPDX-License-Identifier: MIT
// How the model printer places text and moves its cursor, and how page
// images end; see printer_state.h.
#include "pcl/printer_state.h"

#include <algorithm>
#include <cmath>

#include "pcl/symbol_sets.h"

namespace kesto::pcl {
namespace {

constexpr int64_t half_inch = y_per_inch / 2;
constexpr int64_t tab_stop_cells = 8;

Glyph glyph_at(const PrinterState& state, unsigned char byte, char32_t character) {
  Glyph glyph;
  glyph.byte = byte;
  glyph.character = character;
  glyph.font_slot = state.font_slot;
  glyph.x_dots = x_dots(state.cursor.x);
  glyph.y_dots = y_dots(state.cursor.y);
  glyph.width_dots = x_dots(state.hmi);
  // An HMI of 0 overprints every character in column 0.
  glyph.column = state.hmi == 0 ? 0 : static_cast<double>(state.cursor.x) / static_cast<double>(state.hmi);
  glyph.row = static_cast<double>(state.cursor.y - first_line(state)) / static_cast<double>(state.vmi);
  const Font& font = state.font();
  glyph.weight = font.weight;
  glyph.style = font.style;
  glyph.typeface = font.typeface;
  glyph.underline = state.underline;
  return glyph;
}

// A cell crossed while underlining is on, a character's or a blank's.
void underline_cell(PrinterState& state, int64_t from, int64_t to) {
  if (state.underline == Underline::none || to <= from) return;
  std::vector<UnderlineStroke>& strokes = state.page.underlines;
  double x = x_dots(from), y = y_dots(state.cursor.y), width = x_dots(to - from);
  if (!strokes.empty()) {
    UnderlineStroke& last = strokes.back();
    if (last.y_dots == y && last.mode == state.underline && std::abs(last.x_dots + last.width_dots - x) < 1e-9) {
      last.width_dots += width;
      return;
    }
  }
  if (take_mark(state)) strokes.push_back({x, y, width, state.underline});
}

// Where proportional text is guessed to end: half an em a character, about
// the mean width of a sans face's letters.
int64_t guessed_advance(const Font& font) {
  return static_cast<int64_t>(std::min(font.points, 1000.0) * static_cast<double>(x_per_inch) / 72 / 2);
}

void add_to_run(PrinterState& state, unsigned char byte, const Printed& printed) {
  if (!state.run_open) {
    TextRun run;
    run.x_dots = x_dots(state.cursor.x);
    run.y_dots = y_dots(state.cursor.y);
    run.right_limit_dots = x_dots(state.right_margin);
    run.font = state.font();
    run.font_slot = state.font_slot;
    run.underline = state.underline;
    state.page.runs.push_back(run);
    state.run_open = true;
  }
  TextRun& run = state.page.runs.back();
  run.text += static_cast<char>(byte);
  run.characters += printed.effect == ByteEffect::character ? printed.character : U' ';
}

void print_proportional(PrinterState& state, unsigned char byte, const Printed& printed) {
  if (take_mark(state)) add_to_run(state, byte, printed);
  state.cursor.x_known = false;
  state.cursor.x = std::min(state.cursor.x + guessed_advance(state.font()), state.page_width);
}

constexpr const char* positioned_text =
    "the horizontal position is unknown after proportional text; "
    "position the cursor (CR, ESC *p#X or ESC &f1S) first";

// A soft font's character takes a mark for every 4096 of its dots too, so
// that a page of large patterns stays within what the drawing can hold.
void place_glyph(PrinterState& state, const Glyph& glyph, bool past_edge, int64_t cell_end) {
  std::size_t dots = glyph.soft ? glyph.soft->rows.size() * 8 : 0;
  if (!take_mark(state, 1 + dots / 4096)) return;
  if (!past_edge && cell_end <= state.right_margin) {
    state.page.glyphs.push_back(glyph);
  } else if (state.page.lost.size() < lost_listed_per_page) {
    state.page.lost.push_back({glyph, past_edge});
  } else {
    ++state.page.lost_unlisted;
  }
}

}  // namespace

bool take_mark(PrinterState& state, std::size_t weight) {
  state.marked = true;
  if (state.marks + weight <= state.options.marks_per_page) {
    state.marks += weight;
    return true;
  }
  ++state.page.dropped_marks;
  return false;
}

Fault need_position(PrinterState& state, std::size_t offset, const char* message) {
  if (state.cursor.x_known) return std::nullopt;
  if (state.options.unknown == UnknownCommands::skip) {
    ++state.facts.guessed_positions;
    state.cursor.x_known = true;
    return std::nullopt;
  }
  return PclError{offset, message};
}

int64_t first_line(const PrinterState& state) { return state.top_margin + state.vmi * 3 / 4; }

void set_vmi(PrinterState& state, int64_t vmi) {
  // The printer takes at most 32767/48 inch.
  if (vmi <= 0 || vmi > 32767 * y_per_inch / 48) return;
  state.vmi = vmi;
}

void reset_page_format(PrinterState& state) {
  PageGeometry geometry = page_geometry(state.paper, state.landscape);
  state.page_width = geometry.logical_width * x_per_dot;
  state.page_length = geometry.paper_length * y_per_dot;
  state.top_margin = std::min(half_inch, state.page_length);
  state.text_length = (state.page_length - state.top_margin - half_inch) / state.vmi;
  state.left_margin = 0;
  state.right_margin = state.page_width;
  state.cursor = {state.left_margin, first_line(state), true};
}

void set_hmi(PrinterState& state, double hmi) {
  state.hmi_asked = hmi;
  state.hmi = std::llround(hmi / static_cast<double>(state.unit)) * state.unit;
}

void take_font_hmi(PrinterState& state) {
  const Font& font = state.font();
  if (!font.proportional) set_hmi(state, static_cast<double>(x_per_inch) / font.pitch);
}

void reset_printer(PrinterState& state) {
  state.paper = state.options.paper;
  state.landscape = false;
  state.unit = x_per_inch / 300;
  state.vmi = y_per_inch / 6;
  state.fonts[0] = state.fonts[1] = Font{};
  state.font_slot = FontSlot::primary;
  state.underline = Underline::none;
  delete_temporary_fonts(state.soft_fonts);
  state.soft_fonts.font_id = 0;
  state.soft_fonts.code = 0;
  state.orientation = 0;
  take_font_hmi(state);
  state.perforation_skip = true;
  state.saved.clear();
  state.rectangle = RectangleSettings{};
  state.duplex = false;
  state.next_side = Side::front;
  state.paper_source = 0;
  state.copies = 1;
  state.run_open = false;
  reset_page_format(state);
}

namespace {

// The next page starts empty in the storage of the last, which memory then
// holds once whatever the number of pages.
void start_new_page(Sheet& page) {
  Sheet next;
  next.glyphs = std::move(page.glyphs);
  next.lost = std::move(page.lost);
  next.runs = std::move(page.runs);
  next.rectangles = std::move(page.rectangles);
  next.underlines = std::move(page.underlines);
  next.underlines.clear();
  next.glyphs.clear();
  next.lost.clear();
  next.runs.clear();
  next.rectangles.clear();
  page = std::move(next);
}

}  // namespace

void end_page(PrinterState& state, PageEnd why) {
  Sheet& sheet = state.page;
  PageGeometry geometry = page_geometry(state.paper, state.landscape);
  sheet.number = ++state.sheets_done;
  sheet.paper = state.paper;
  sheet.landscape = state.landscape;
  sheet.duplex = state.duplex;
  sheet.side = state.duplex ? state.next_side : Side::front;
  // A back that does not follow its front goes on a new leaf whose front stays blank.
  if (sheet.side == Side::front || !state.back_free) {
    ++state.leaves;
    state.leaf_copies = state.copies;
    state.facts.leaves_with_copies += state.copies;
  }
  sheet.leaf = state.leaves;
  sheet.copies = state.copies;
  state.facts.sheets_with_copies += state.leaf_copies;
  state.back_free = state.duplex && sheet.side == Side::front;
  state.next_side = state.back_free ? Side::back : Side::front;
  sheet.paper_source = state.paper_source;
  sheet.width_dots = static_cast<double>(geometry.logical_width);
  sheet.length_dots = static_cast<double>(geometry.paper_length);
  sheet.paper_width_dots = static_cast<double>(geometry.paper_width);
  sheet.paper_length_dots = static_cast<double>(geometry.paper_length);
  sheet.left_offset_dots = static_cast<double>(geometry.left_offset);
  sheet.top_margin_dots = y_dots(state.top_margin);
  sheet.end = why;
  if (state.sink) state.sink(sheet);
  start_new_page(state.page);
  state.marked = false;
  state.marks = 0;
  state.run_open = false;
  state.cursor.y = first_line(state);
}

void end_marked_page(PrinterState& state, PageEnd why) {
  if (state.marked) end_page(state, why);
}

namespace {

// A soft font draws the character downloaded for the code. A code it has
// no character for prints nothing and moves a cell in a fixed-pitch font,
// nothing in a proportional one, whose escapements come with the characters.
Fault print_soft(PrinterState& state, const SoftFont& font, unsigned char byte, std::size_t offset) {
  if (!prints_in_font_type(font.font_type, byte)) return std::nullopt;
  if (Fault fault = need_position(state, offset, positioned_text)) return fault;
  auto found = font.characters.find(byte);
  const bool defined = found != font.characters.end();
  int64_t advance = state.hmi;
  if (font.proportional) advance = defined ? found->second->delta_x * (x_per_inch / 1200) : 0;
  int64_t cell_end = std::clamp<int64_t>(state.cursor.x + advance, 0, state.page_width + x_per_inch);
  bool past_edge = cell_end > state.page_width;
  if (defined) {
    Glyph glyph = glyph_at(state, byte, 0);
    glyph.width_dots = x_dots(advance);
    glyph.soft_font = state.font().soft_id;
    glyph.soft = found->second;
    place_glyph(state, glyph, past_edge, cell_end);
  }
  if (!past_edge && cell_end <= state.right_margin) underline_cell(state, state.cursor.x, cell_end);
  state.cursor.x = std::min(cell_end, state.page_width);
  return std::nullopt;
}

}  // namespace

Fault print_byte(PrinterState& state, unsigned char byte, std::size_t offset, bool transparent) {
  if (const SoftFont* soft = state.soft_font()) return print_soft(state, *soft, byte, offset);
  Printed printed = (transparent ? transparent_form : printed_form)(state.font().symbol_set, byte);
  if (printed.effect == ByteEffect::nothing) return std::nullopt;
  if (state.font().proportional) {
    if (!state.run_open) {
      if (Fault fault = need_position(state, offset, positioned_text)) return fault;
    }
    print_proportional(state, byte, printed);
    return std::nullopt;
  }
  if (Fault fault = need_position(state, offset, positioned_text)) return fault;
  int64_t cell_end = state.cursor.x + state.hmi;
  bool past_edge = cell_end > state.page_width;
  if (printed.effect == ByteEffect::character) {
    place_glyph(state, glyph_at(state, byte, printed.character), past_edge, cell_end);
  }
  if (!past_edge && cell_end <= state.right_margin) underline_cell(state, state.cursor.x, cell_end);
  // A lost character still takes its cell, so each one keeps its own column.
  state.cursor.x = cell_end;
  return std::nullopt;
}

void carriage_return(PrinterState& state) {
  state.cursor.x = state.left_margin;
  state.cursor.x_known = true;
}

void move_down(PrinterState& state, int64_t distance) {
  int64_t y = state.cursor.y + distance;
  int64_t last_line = first_line(state) + (state.text_length - 1) * state.vmi;
  // Past the logical page there is no paper left: the page is ejected as
  // with perforation skip, which also ends it at the text length.
  if (y > state.page_length || (state.perforation_skip && y > last_line)) {
    end_page(state, PageEnd::overflow);
    return;
  }
  state.cursor.y = y;
}

Fault backspace(PrinterState& state, std::size_t offset) {
  if (Fault fault = need_position(state, offset, positioned_text)) return fault;
  if (state.cursor.x > state.left_margin) state.cursor.x = std::max(state.left_margin, state.cursor.x - state.hmi);
  return std::nullopt;
}

Fault horizontal_tab(PrinterState& state, std::size_t offset) {
  if (Fault fault = need_position(state, offset, positioned_text)) return fault;
  int64_t stop = tab_stop_cells * state.hmi;
  if (stop == 0) return std::nullopt;
  int64_t from = std::max(state.cursor.x, state.left_margin) - state.left_margin;
  int64_t x = state.left_margin + (from / stop + 1) * stop;
  state.cursor.x = std::min(x, state.right_margin);
  return std::nullopt;
}

void move_to_x(PrinterState& state, int64_t x) {
  state.cursor.x = std::clamp<int64_t>(x, 0, state.page_width);
  state.cursor.x_known = true;
}

void move_to_y(PrinterState& state, int64_t y) { state.cursor.y = std::clamp<int64_t>(y, 0, state.page_length); }

Fault move_by_x(PrinterState& state, int64_t dx, std::size_t offset) {
  if (Fault fault = need_position(state, offset, positioned_text)) return fault;
  move_to_x(state, state.cursor.x + dx);
  return std::nullopt;
}

}  // namespace kesto::pcl
