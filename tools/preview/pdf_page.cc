// SPDX-License-Identifier: MIT
// A sheet as a PDF page's content; see pdf_page.h.
#include "preview/pdf_page.h"

#include <cmath>
#include <map>

#include "preview/pdf_syntax.h"

namespace kesto::preview {
namespace {

using pcl::Glyph;
using pcl::Sheet;

constexpr double most_padded_blanks = 8;

double rounded(double value) { return std::round(value * 10000) / 10000; }

// The codes a page sets in one face, each listed once.
class CodeSet {
 public:
  void add(uint16_t code, std::vector<uint16_t>& listed) {
    if (seen_.empty()) seen_.assign(0x10000 / 64, 0);
    uint64_t bit = uint64_t{1} << (code % 64);
    if ((seen_[code / 64] & bit) != 0) return;
    seen_[code / 64] |= bit;
    listed.push_back(code);
  }

 private:
  std::vector<uint64_t> seen_;
};

// The content of one page as it is written, with the text state it is in.
// Strings are placed relative to the last (Td), and one that goes on along
// the same baseline in the same face is joined to the last with a shift
// (TJ); where the reader's pen stands is followed through the rounded
// numbers written, so no error adds up along a page.
class Content {
 public:
  Content(const PdfFaces& faces, PdfPage& page) : faces_(faces), page_(page) {}
  std::string& out() { return out_; }

  /// Starts a string of the slot's face at the size, its characters
  /// spaced so that each advances by step (or as the face says, for none).
  void start_string(FaceSlot slot, double size, double x, double y, double step) {
    size = rounded(size);
    double advance = size * declared_width(faces_, slot, '0') / 1000;
    double spacing = step > 0 ? rounded(step - advance) : 0;
    if (open_ && step > 0 && slot == slot_ && size == size_ && spacing == spacing_ && y == y_ && x > pen_) {
      double shift = rounded((pen_ - x) * 1000 / size);
      out_ += ')';
      append_number(out_, shift);
      out_ += '(';
      pen_ -= shift * size / 1000;
      return;
    }
    close_string();
    set_face(slot, size, spacing);
    move_to(x, y);
    out_ += "[(";
    open_ = true;
    y_ = y;
    pen_ = line_x_;
    glyph_advance_ = advance + spacing;
  }
  void add(uint16_t code) {
    append_code(out_, code);
    codes_[slot_index_].add(code, page_.codes[slot_index_]);
    pen_ += glyph_advance_;
  }
  void close_string() {
    if (open_) out_ += ")]TJ\n";
    open_ = false;
  }

 private:
  void set_face(FaceSlot slot, double size, double spacing) {
    if (slot != slot_ || size != size_) {
      out_ += "/F";
      out_ += static_cast<char>('0' + static_cast<int>(slot));
      out_ += ' ';
      append_number(out_, size);
      out_ += " Tf\n";
    }
    if (spacing != spacing_) {
      append_number(out_, spacing);
      out_ += " Tc\n";
    }
    slot_ = slot, size_ = size, spacing_ = spacing;
    slot_index_ = static_cast<std::size_t>(slot);
  }
  // The text space is turned upright in the page's, whose y runs down.
  void move_to(double x, double y) {
    if (!placed_) {
      line_x_ = rounded(x), line_y_ = rounded(y);
      out_ += "1 0 0 -1 ";
      append_number(out_, line_x_);
      out_ += ' ';
      append_number(out_, line_y_);
      out_ += " Tm";
      placed_ = true;
      return;
    }
    double dx = rounded(x - line_x_), dy = rounded(y - line_y_);
    append_number(out_, dx);
    out_ += ' ';
    append_number(out_, -dy);
    out_ += " Td";
    line_x_ += dx, line_y_ += dy;
  }

  const PdfFaces& faces_;
  PdfPage& page_;
  std::string out_;
  std::array<CodeSet, face_slots> codes_;
  FaceSlot slot_ = FaceSlot::text;
  std::size_t slot_index_ = 0;
  double size_ = -1;
  double spacing_ = 0;
  bool open_ = false;
  bool placed_ = false;
  double line_x_ = 0;  ///< where the last string started, as the reader has it
  double line_y_ = 0;
  double y_ = 0;       ///< the open string's baseline
  double pen_ = 0;     ///< where the reader's next character goes
  double glyph_advance_ = 0;
};

void append_box(std::string& out, double x, double y, double width, double height) {
  for (double value : {x, y, width, height}) {
    append_number(out, value);
    out += ' ';
  }
  out += "re\n";
}

// Rectangles of one grey in a row are filled as one path.
void write_rectangles(std::string& out, const Sheet& sheet) {
  const auto& boxes = sheet.rectangles;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const pcl::Rectangle& box = boxes[i];
    append_box(out, sheet.left_offset_dots + box.x_dots, box.y_dots, box.width_dots, box.height_dots);
    double grey = rectangle_grey(box);
    if (i + 1 < boxes.size() && rectangle_grey(boxes[i + 1]) == grey) continue;
    append_number(out, grey);
    out += " g f\n";
  }
}

// A tab label up to the right margin, where the printer drops the
// character that would cross it and all after it; the bar of an
// underlined label goes to bars.
void write_label(Content& content, const PdfFaces& faces, const pcl::TextRun& run, double left,
                 std::vector<Bar>& bars) {
  FaceSlot slot = label_slot(run.font.weight > 0);
  double size = rounded(drawn_size(run.font.points * dots_per_inch / points_per_inch));
  double x = left + run.x_dots, pen = x, limit = left + run.right_limit_dots;
  bool started = false;
  for (char32_t character : run.characters) {
    uint16_t code = character_code(character);
    double advance = declared_width(faces, slot, code) * size / 1000;
    if (pen + advance > limit + 0.01) break;
    if (!started) content.start_string(slot, size, x, run.y_dots, 0);
    started = true;
    content.add(code);
    pen += advance;
  }
  content.close_string();
  if (started && run.underline != pcl::Underline::none) {
    bars.push_back(underline_bar({run.x_dots, run.y_dots, pen - x, run.underline}, left));
  }
}

// Whole blank cells between the glyph and the run's next cell, when the
// glyph continues the run; -1 when it starts a new one. Most glyphs stand
// in the next cell, which is looked at first.
int blanks_before(const Glyph& glyph, const Glyph* last, double next_x) {
  if (last == nullptr || glyph.y_dots != last->y_dots || glyph.width_dots != last->width_dots) return -1;
  bool same_look = (glyph.weight == last->weight && glyph.style == last->style) ||
                   (glyph.bold() == last->bold() && glyph.italic() == last->italic());
  if (!same_look) return -1;
  if (std::abs(glyph.x_dots - next_x) < 0.0001) return 0;
  double blanks = (glyph.x_dots - next_x) / glyph.width_dots;
  bool whole = blanks > -0.001 && std::abs(blanks - std::round(blanks)) < 0.001;
  return whole && blanks <= most_padded_blanks ? static_cast<int>(std::lround(blanks)) : -1;
}

// The characters of the printer's fonts; whether there are soft font
// characters to draw too.
bool write_glyphs(Content& content, const PdfFaces& faces, const Sheet& sheet) {
  const Glyph* last = nullptr;
  double next_x = 0;
  bool soft = false;
  for (const Glyph& glyph : sheet.glyphs) {
    if (glyph.soft) {
      soft = true;
      continue;
    }
    int blanks = blanks_before(glyph, last, next_x);
    if (blanks < 0) {
      FaceSlot slot = text_slot(glyph.bold(), glyph.italic());
      double size = drawn_size(glyph.width_dots / faces.metrics(slot).digit_advance);
      content.start_string(slot, size, sheet.left_offset_dots + glyph.x_dots, glyph.y_dots, glyph.width_dots);
    }
    for (int i = 0; i < blanks; ++i) content.add(' ');
    content.add(character_code(shown_character(glyph)));
    last = &glyph;
    next_x = glyph.x_dots + glyph.width_dots;
  }
  content.close_string();
  return soft;
}

// Each soft font character the page shows is an image once a page,
// painted wherever the character is printed.
void write_soft_glyphs(std::string& out, PdfPage& page, const Sheet& sheet) {
  std::map<const pcl::SoftCharacter*, std::size_t> named;
  for (const Glyph& glyph : sheet.glyphs) {
    const pcl::SoftCharacter* dots = glyph.soft.get();
    if (dots == nullptr || dots->width_dots <= 0 || dots->height_dots <= 0) continue;
    auto [entry, fresh] = named.try_emplace(dots, page.images.size() + 1);
    if (fresh) {
      page.images.push_back(
          {dots->width_dots, dots->height_dots, std::string(dots->rows.begin(), dots->rows.end())});
    }
    double x = sheet.left_offset_dots + glyph.x_dots + dots->left_dots, y = glyph.y_dots - dots->top_dots;
    out += "q ";
    append_number(out, dots->width_dots);
    out += " 0 0 ";
    append_number(out, -dots->height_dots);
    out += " ";
    append_number(out, x);
    out += " ";
    append_number(out, y + dots->height_dots);
    out += " cm /I" + std::to_string(entry->second) + " Do Q\n";
  }
}

void write_bars(std::string& out, const std::vector<Bar>& bars) {
  for (const Bar& bar : bars) append_box(out, bar.x, bar.y, bar.width, bar.height);
  if (!bars.empty()) out += "f\n";
}

}  // namespace

PdfPage pdf_page(const Sheet& sheet, const PdfFaces& faces, PaperSize paper) {
  PdfPage page;
  Content content(faces, page);
  std::string& out = content.out();
  out.reserve(sheet.glyphs.size() * 3 + 4096);
  out += pdf_number(points_per_inch / dots_per_inch) + " 0 0 " + pdf_number(-points_per_inch / dots_per_inch) +
         " 0 " + pdf_number(paper.height) + " cm\n";
  write_rectangles(out, sheet);
  std::vector<Bar> bars;
  out += "0 g\nBT\n";
  for (const pcl::TextRun& run : sheet.runs) write_label(content, faces, run, sheet.left_offset_dots, bars);
  bool soft = write_glyphs(content, faces, sheet);
  out += "ET\n";
  if (soft) write_soft_glyphs(out, page, sheet);
  for (const pcl::UnderlineStroke& stroke : sheet.underlines) {
    bars.push_back(underline_bar(stroke, sheet.left_offset_dots));
  }
  write_bars(out, bars);
  page.content = std::move(out);
  return page;
}

bool compress(PdfPage& page) {
  page.content = deflated(page.content);
  bool made = !page.content.empty();
  for (PageImage& image : page.images) {
    image.rows = deflated(image.rows);
    made = made && !image.rows.empty();
  }
  page.compressed = made;
  return made;
}

}  // namespace kesto::preview
