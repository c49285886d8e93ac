// Line, half and sheet counting, and what is drawn between halves.
#include "sheet/layout.h"

namespace kesto {
namespace {

void print_stamp(Layout& layout) {
  print_footer(layout.out, layout.settings, layout.sheet.page_no, footer_name(layout.settings, layout.file),
               layout.clock);
}

void print_tab(Layout& layout) {
  print_index_tab(layout.out, layout.settings, layout.sheet.page_no, layout.tab, layout.file.file_name);
}

// The divider (unless disabled) and the form feed.
void end_sheet(Layout& layout) {
  if (!layout.settings.no_divider) put_divider(layout.out, layout.settings.print_length);
  put_form_feed(layout.out);
  count_sheet(layout.count, layout.settings);
}

}  // namespace

void start_file(Layout& layout, FileNames file) {
  layout.file = std::move(file);
  layout.sheet = SheetState{};
  layout.tab.placed = false;
  count_file_start(layout.count, layout.settings);
  put_margins(layout.out, areas::left_half);
}

void next_half(Layout& layout) {
  print_stamp(layout);
  layout.sheet.line_no = 0;
  if (in_left_half(layout.sheet)) {
    put_margins(layout.out, areas::right_half);
  } else {
    print_tab(layout);
    end_sheet(layout);
    put_margins(layout.out, areas::left_half);
  }
  layout.sheet.page_no = wrap16(layout.sheet.page_no + 1);
}

void end_file(Layout& layout, FileKind kind) {
  print_stamp(layout);
  // A text file's last sheet holding only a left half still gets its tab.
  if (kind == FileKind::text && in_left_half(layout.sheet)) layout.sheet.page_no = wrap16(layout.sheet.page_no + 1);
  print_tab(layout);
  end_sheet(layout);
}

}  // namespace kesto
