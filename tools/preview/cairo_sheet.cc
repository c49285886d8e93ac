// SPDX-License-Identifier: MIT
// Drawing a sheet with cairo; see cairo_sheet.h. Characters go out as
// text (cairo_show_text_glyphs), each glyph placed on its cell, so a PDF
// keeps them searchable while no viewer's idea of advances can move them.
#include "preview/cairo_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "preview/sheet_look.h"

namespace kesto::preview {
namespace {

using pcl::Glyph;
using pcl::Sheet;

// Characters of one size on one baseline, left to right. A few whole
// blank cells between them are filled with spaces, placed on their cells,
// so that copied text keeps its words apart and its indents; a wider gap
// starts a new run, so the work stays that of the characters printed
// whatever the pitch.
struct CellRun {
  LineKey look;
  std::string text;        ///< UTF-8
  std::vector<double> xs;  ///< one per character
};

constexpr double most_padded_blanks = 8;

void add_character(CellRun& run, char32_t character, double x) {
  append_utf8(run.text, character);
  run.xs.push_back(x);
}

std::vector<CellRun> cell_runs(const std::vector<Glyph>& glyphs, double left) {
  std::map<LineKey, std::vector<const Glyph*>> lines;
  for (const Glyph& glyph : glyphs) {
    if (!glyph.soft) lines[line_key(glyph)].push_back(&glyph);
  }
  std::vector<CellRun> runs;
  for (auto& [key, line] : lines) {
    double cell = key.cell;
    std::stable_sort(line.begin(), line.end(), [](const Glyph* a, const Glyph* b) { return a->x_dots < b->x_dots; });
    double next_x = 0;
    for (const Glyph* glyph : line) {
      double blanks = (glyph->x_dots - next_x) / cell;
      bool whole = blanks > -0.001 && std::abs(blanks - std::round(blanks)) < 0.001;
      if (runs.empty() || glyph == line.front() || !whole || blanks > most_padded_blanks) {
        runs.push_back({key, "", {}});
      } else {
        for (int i = 0; i < std::lround(blanks); ++i) add_character(runs.back(), U' ', left + next_x + i * cell);
      }
      add_character(runs.back(), shown_character(*glyph), left + glyph->x_dots);
      next_x = glyph->x_dots + cell;
    }
  }
  return runs;
}

// Exact advances whatever the device's pixels: the glyphs are placed one
// by one, and the face is measured to fit the printer's cell.
void set_unhinted_metrics(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void set_fixed_font(cairo_t* cr, const LineKey& look) {
  constexpr double probe_size = 100;
  double cell = look.cell;
  cairo_select_font_face(cr, fixed_face, look.italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                         look.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, probe_size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0", &extents);
  double advance = extents.x_advance > 0 ? extents.x_advance / probe_size : fixed_face_advance;
  cairo_set_font_size(cr, drawn_size(cell / advance));
}

void show_run(cairo_t* cr, const CellRun& run) {
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  cairo_status_t status = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, run.look.y, run.text.data(),
                                                           static_cast<int>(run.text.size()), &glyphs, &glyph_count,
                                                           &clusters, &cluster_count, &flags);
  // The toy font interface maps one character to one glyph; should a face
  // ever differ, its glyphs keep their own advances from the run's start.
  bool one_to_one = status == CAIRO_STATUS_SUCCESS && static_cast<std::size_t>(glyph_count) == run.xs.size();
  if (status == CAIRO_STATUS_SUCCESS) {
    double shift = run.xs.front() - (glyph_count > 0 ? glyphs[0].x : 0);
    for (int i = 0; i < glyph_count; ++i) {
      glyphs[i].x = one_to_one ? run.xs[i] : glyphs[i].x + shift;
      glyphs[i].y = run.look.y;
    }
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()), glyphs, glyph_count, clusters,
                           cluster_count, flags);
  }
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void draw_glyphs(cairo_t* cr, const std::vector<Glyph>& glyphs, double left) {
  std::optional<LineKey> font_look;
  for (const CellRun& run : cell_runs(glyphs, left)) {
    bool same_face = font_look && font_look->cell == run.look.cell && font_look->bold == run.look.bold &&
                     font_look->italic == run.look.italic;
    if (!same_face) set_fixed_font(cr, run.look);
    font_look = run.look;
    show_run(cr, run);
  }
}

// A soft font character's dots as a one-bit mask, whose bits cairo packs
// into native 32-bit words, the first dot in the low bit on a
// little-endian machine and in the high bit on a big-endian one.
cairo_surface_t* dot_mask(const pcl::SoftCharacter& character) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, character.width_dots, character.height_dots);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return mask;
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  const uint32_t probe = 1;
  bool little_endian = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  for (int y = 0; y < character.height_dots; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < character.width_dots; ++x) {
      if (character.black(x, y)) row[x / 32] |= little_endian ? 1u << (x % 32) : 1u << (31 - x % 32);
    }
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

// Each character's mask is made once a sheet, so a PDF holds it once.
void draw_soft_glyphs(cairo_t* cr, const Sheet& sheet) {
  std::map<const pcl::SoftCharacter*, cairo_surface_t*> masks;
  for (const Glyph& glyph : sheet.glyphs) {
    if (!glyph.soft) continue;
    cairo_surface_t*& mask = masks[glyph.soft.get()];
    if (mask == nullptr) mask = dot_mask(*glyph.soft);
    cairo_mask_surface(cr, mask, sheet.left_offset_dots + glyph.x_dots + glyph.soft->left_dots,
                       glyph.y_dots - glyph.soft->top_dots);
  }
  for (auto& [character, mask] : masks) cairo_surface_destroy(mask);
}

void draw_underlines(cairo_t* cr, const Sheet& sheet) {
  for (const pcl::UnderlineStroke& stroke : sheet.underlines) {
    Bar bar = underline_bar(stroke, sheet.left_offset_dots);
    cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
  }
  cairo_fill(cr);
}

// Rectangles of one grey in a row are filled as one path: the same marks
// in the same order, at the cost of one fill.
void draw_rectangles(cairo_t* cr, const Sheet& sheet) {
  const auto& boxes = sheet.rectangles;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    double grey = rectangle_grey(boxes[i]);
    const pcl::Rectangle& box = boxes[i];
    cairo_rectangle(cr, sheet.left_offset_dots + box.x_dots, box.y_dots, box.width_dots, box.height_dots);
    if (i + 1 < boxes.size() && rectangle_grey(boxes[i + 1]) == grey) continue;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_fill(cr);
  }
}

// How many of the glyphs end by the limit: a printer drops a character of
// proportional text whose cell would cross the right margin, and all after it.
int glyphs_within(cairo_scaled_font_t* font, const cairo_glyph_t* glyphs, int count, double limit) {
  for (int i = 0; i < count; ++i) {
    double right = glyphs[i].x;
    if (i + 1 < count) {
      right = glyphs[i + 1].x;
    } else {
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(font, &glyphs[i], 1, &extents);
      right += extents.x_advance;
    }
    if (right > limit + 0.01) return i;
  }
  return count;
}

// The text of the clusters that the first glyphs make; their count, and
// the bytes they take, go back through the arguments.
void keep_clusters(const cairo_text_cluster_t* clusters, int& cluster_count, int glyphs, int& bytes) {
  int kept = 0, glyphs_so_far = 0;
  bytes = 0;
  while (kept < cluster_count && glyphs_so_far + clusters[kept].num_glyphs <= glyphs) {
    glyphs_so_far += clusters[kept].num_glyphs;
    bytes += clusters[kept].num_bytes;
    ++kept;
  }
  cluster_count = kept;
}

void draw_run(cairo_t* cr, const pcl::TextRun& run, double left) {
  cairo_select_font_face(cr, label_face, CAIRO_FONT_SLANT_NORMAL,
                         run.font.weight > 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, drawn_size(run.font.points * dots_per_inch / points_per_inch));
  std::string text = shown_text(run);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int glyph_count = 0, cluster_count = 0, bytes = 0;
  cairo_text_cluster_flags_t flags{};
  cairo_status_t shaped =
      cairo_scaled_font_text_to_glyphs(font, left + run.x_dots, run.y_dots, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &glyph_count, &clusters, &cluster_count, &flags);
  if (shaped == CAIRO_STATUS_SUCCESS) {
    int kept = glyphs_within(font, glyphs, glyph_count, left + run.right_limit_dots);
    keep_clusters(clusters, cluster_count, kept, bytes);
    cairo_show_text_glyphs(cr, text.data(), bytes, glyphs, kept, clusters, cluster_count, flags);
    if (run.underline != pcl::Underline::none && kept > 0) {
      double end = kept < glyph_count ? glyphs[kept].x : left + run.right_limit_dots;
      if (kept == glyph_count) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, &glyphs[kept - 1], 1, &extents);
        end = glyphs[kept - 1].x + extents.x_advance;
      }
      Bar bar = underline_bar({run.x_dots, run.y_dots, end - left - run.x_dots, run.underline}, left);
      cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
      cairo_fill(cr);
    }
  }
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void draw_runs(cairo_t* cr, const Sheet& sheet) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const pcl::TextRun& run : sheet.runs) draw_run(cr, run, sheet.left_offset_dots);
}

void draw_paper(cairo_t* cr, const Sheet& sheet) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, sheet.paper_width_dots, sheet.paper_length_dots);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 1, 1, sheet.paper_width_dots - 2, sheet.paper_length_dots - 2);
  cairo_stroke(cr);
}

void draw_lost(cairo_t* cr, const Sheet& sheet) {
  std::vector<Glyph> shown;
  cairo_set_source_rgb(cr, 0.8, 0, 0);
  cairo_set_line_width(cr, 3);
  for (const pcl::LostGlyph& lost : sheet.lost) {
    LostMark mark = lost_mark(sheet, lost);
    shown.push_back(mark.glyph);
    cairo_rectangle(cr, mark.box_x, mark.box_y, mark.box_width, mark.box_height);
    cairo_stroke(cr);
  }
  draw_glyphs(cr, shown, 0);
}

void draw_caption(cairo_t* cr, const Sheet& sheet) {
  cairo_select_font_face(cr, caption_face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, caption_font_dots);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 10, 48);
  cairo_show_text(cr, caption(sheet).c_str());
  cairo_set_source_rgb(cr, 0.8, 0, 0);
  cairo_show_text(cr, lost_note(sheet).c_str());
}

}  // namespace

void draw_printed(cairo_t* cr, const Sheet& sheet) {
  cairo_save(cr);
  set_unhinted_metrics(cr);
  draw_rectangles(cr, sheet);
  draw_runs(cr, sheet);
  cairo_set_source_rgb(cr, 0, 0, 0);
  draw_glyphs(cr, sheet.glyphs, sheet.left_offset_dots);
  draw_soft_glyphs(cr, sheet);
  draw_underlines(cr, sheet);
  cairo_restore(cr);
}

void draw_screen_picture(cairo_t* cr, const Sheet& sheet) {
  cairo_save(cr);
  set_unhinted_metrics(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw_caption(cr, sheet);
  cairo_translate(cr, 0, caption_height_dots);
  draw_paper(cr, sheet);
  draw_printed(cr, sheet);
  draw_lost(cr, sheet);
  cairo_restore(cr);
}

}  // namespace kesto::preview
