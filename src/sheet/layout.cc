// SPDX-License-Identifier: MIT
// Line, half and sheet counting, and what is drawn between halves.
#include "sheet/layout.h"

namespace kesto {
namespace {

void print_stamp(Layout& layout) {
  print_footer(layout.out, layout.settings, layout.sheet.page_no, layout.stamp, layout.clock);
}

void print_tab(Layout& layout) {
  print_index_tab(layout.out, layout.settings, layout.sheet.page_no, layout.tab, layout.file.file_name);
}

void put_divider_unless_off(Layout& layout) { put(layout.out, layout.changes.divider); }

// A sheet was ejected: counted, and sent or left out as the range says.
// In duplex the next sheet goes on its back unless files start on fronts.
void count_ejected(Layout& layout, bool file_goes_on) {
  const Settings& settings = layout.settings;
  bool front = !layout.count.next_on_back;
  count_sheet(layout.count, settings);
  bool leaf_goes_on = settings.duplex && front && (file_goes_on || settings.combine);
  pass_sheet(layout.range, layout.out, {layout.count.sheets, front, leaf_goes_on}, settings.duplex != 0);
}

// A file's last sheet. In duplex, unless files are combined, the front-side
// command ejects it in place of the form feed: a printer takes a page side
// only for a page that holds marks, so the command that starts the next
// file would meet an empty page and leave it on the back of this leaf.
void eject_last_sheet(Layout& layout) {
  put_divider_unless_off(layout);
  if (layout.settings.duplex && !layout.settings.combine)
    put_front_side(layout.out);
  else
    put_form_feed(layout.out);
  count_ejected(layout, false);
}

}  // namespace

void start_file(Layout& layout, FileNames file) {
  // The settings are whole once a file starts, and stay so for the job.
  if (layout.changes.left_half.empty()) layout.changes = half_change_bytes(layout.settings);
  layout.file = std::move(file);
  layout.stamp.fonts = layout.fonts;
  start_stamps(layout.stamp, layout.settings, layout.file);
  // The name's glyphs, before the bytes of its stamps; its '?' counted once.
  if (layout.fonts != nullptr && !layout.stamp.head.empty())
    place_name_glyphs(layout.out, layout.stamp.name, *layout.fonts);
  layout.sheet = SheetState{};
  layout.tab.placed = false;
  count_file_start(layout.count, layout.settings);
  put(layout.out, layout.changes.left_half);
}

void close_half(Layout& layout, Half how) {
  print_stamp(layout);
  layout.sheet.line_no = 0;
  layout.sheet.half = how;
}

void open_next_half(Layout& layout) {
  if (in_left_half(layout.sheet)) {
    put(layout.out, layout.changes.right_half);
  } else {
    print_tab(layout);
    put_divider_unless_off(layout);
    put_form_feed(layout.out);
    count_ejected(layout, true);
    put(layout.out, layout.changes.left_half);
  }
  ++layout.sheet.page_no;
  layout.sheet.half = Half::open;
}

void next_half(Layout& layout) {
  if (layout.sheet.half == Half::filled) {
    layout.sheet.half = Half::ended;
    return;
  }
  open_half(layout);
  close_half(layout, Half::ended);
}

void end_file(Layout& layout, FileKind kind) {
  SheetState& sheet = layout.sheet;
  if (sheet.half == Half::open) print_stamp(layout);
  if (in_left_half(sheet)) {
    print_left_sheet_footer(layout.out, layout.settings, sheet.page_no, layout.stamp, layout.clock);
    // A text file's last sheet holding only a left half still gets its tab.
    if (kind == FileKind::text) ++sheet.page_no;
  }
  print_tab(layout);
  eject_last_sheet(layout);
}

}  // namespace kesto
