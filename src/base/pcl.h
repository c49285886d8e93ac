// SPDX-License-Identifier: MIT
// Every sequence of printer language that kesto writes, named as what it
// sets up or draws. Nothing else in the program writes an escape sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/areas.h"
#include "base/glyph_bitmap.h"
#include "base/output_stream.h"
#include "base/printer_characters.h"
#include "base/utf8.h"

namespace kesto {

class SoftFonts;

/// What the job header sets up for every page of the job.
struct PageSetup {
  int16_t top_margin = 5;  ///< lines
  bool duplex = false;
  int16_t paper_bin = 0;  ///< kesto's -b value: 1 upper, 2 lower, above 0 manual, else none
  bool a4_paper = false;  ///< else letter, or rather the printer's own size
  /// The text is printed in Windows Latin 1 (-u), else in the printer's
  /// default set, PC-8.
  bool windows_latin_1 = false;
  int16_t copies = 1;  ///< of every page; 1 leaves it to the printer
  /// The font is named, Courier, whose bold and italic faces every PCL 5
  /// printer has at 17 pitch (-e); else the printer chooses the typeface.
  bool courier = false;
};

/// The length of a landscape page, in dots.
inline constexpr int letter_length = 2550;
inline constexpr int a4_length = 2480;

/// Reset, A4 when asked for, landscape 17-pitch page set-up (in Windows
/// Latin 1 when asked for), top margin, duplex, paper source, copies.
void put_job_header(OutputStream& out, const PageSetup& setup);
/// The reset that ends the job and prints whatever is left.
void put_job_end(OutputStream& out);
/// In duplex, the next sheet goes on the front of a new leaf.
void put_front_side(OutputStream& out);
/// Row 0, the area's right and left margin, then CR to its left margin.
void put_margins(OutputStream& out, Area area);
/// Absolute move to a row, in the current column.
void put_row(OutputStream& out, int row);
/// The vertical line between the halves: a mark every half row from row 0
/// down to the print length.
void put_divider(OutputStream& out, int16_t print_length);

/// The symbol sets of the primary font that a -u job switches between,
/// and the switch to each; every switch is as long.
inline constexpr std::string_view select_windows_latin_1 = "\033(19U";
inline constexpr std::string_view select_pc8 = "\033(10U";
inline constexpr std::size_t set_switch_size = 5;
static_assert(select_windows_latin_1.size() == set_switch_size && select_pc8.size() == set_switch_size);
constexpr std::string_view select_set(SymbolSet set) {
  return set == SymbolSet::pc8 ? select_pc8 : select_windows_latin_1;
}

/// In a -u job: the characters written last are PC-8 ones, whose run must
/// be ended by the switch back to Windows Latin 1 before anything else.
struct Pc8Run {
  bool open = false;
  /// Whether a character of set, or anything else (Windows Latin 1), needs
  /// the switch to its set first; the run then takes that set.
  bool switches_to(SymbolSet set) {
    bool pc8 = set == SymbolSet::pc8;
    if (pc8 == open) return false;
    open = pc8;
    return true;
  }
};

inline void end_pc8_run(OutputStream& out, Pc8Run& run) {
  if (run.switches_to(SymbolSet::windows_latin_1)) put(out, select_windows_latin_1);
}

/// A character that is no control character, in a -u job: its Windows
/// Latin 1 byte; a PC-8 byte within a run of them; else '?'.
inline void put_character(OutputStream& out, Pc8Run& run, char32_t character) {
  PrinterCharacter printed = printer_character(character);
  if (run.switches_to(printed.set)) put(out, select_set(printed.set));
  put(out, static_cast<char>(printed.byte));
}

/// Soft fonts (soft_font_pcl.cc): bitmap fonts that a -u job downloads for
/// the characters neither resident set holds. Every one is a landscape
/// font of fixed pitch, one column of the job's 17-pitch font, so that its
/// characters keep to the columns; a glyph stands on the resident font's
/// baseline within the 35-dot line, at most soft_cell_ascent dots above it
/// and soft_cell_descent below, and is no wider than its columns. The job
/// designates a font as the secondary one and shifts to it (SO) for a run
/// of its characters, then back (SI): the primary font stays untouched.
inline constexpr int soft_cell_ascent = 26;
inline constexpr int soft_cell_descent = 9;
/// One column, in dots, and the widest glyph of one and of two columns:
/// the whole dots a printer rounds the columns to (a line drawing fills
/// them, to join its neighbours; other glyphs keep a dot clear).
inline constexpr double soft_column_dots = 300.0 / 17;
constexpr int soft_glyph_width(int columns) { return (columns * 300 + 16) / 17; }
/// The font IDs the job gives its soft fonts, from this one up.
inline constexpr int soft_font_first_id = 1700;
/// A font holds glyphs at codes 33 to 127 and 160 to 255; code 32 is left
/// a space, which moves the cursor one column in a fixed-pitch font.
inline constexpr int soft_font_codes = 191;
constexpr unsigned char soft_font_code(int index) {
  return static_cast<unsigned char>(index < 95 ? 33 + index : 160 + (index - 95));
}

/// The 64 bytes of a soft font's header: PCL bitmap, format 0.
std::array<unsigned char, 64> soft_font_header();
/// ESC *c#D: the font that the next header or character download makes or fills.
void put_soft_font_id(OutputStream& out, int font_id);
/// ESC )s64W and the header: the font of the current font ID.
void put_soft_font_header(OutputStream& out);
/// ESC *c#E and ESC (s#W with a glyph's character descriptor (format 4,
/// class 1, landscape) and its dots turned to the landscape page: code's
/// glyph in the font of the current font ID. A glyph the format cannot
/// carry (no dots, or more than one block of 32767 bytes) writes nothing
/// and gives false.
bool put_soft_glyph(OutputStream& out, int code, const GlyphBitmap& glyph);

/// Where a character prints in a soft font, and the columns it takes: 1;
/// 2, the glyph and then a space; or 0, a mark drawn over the character
/// before it, after a backspace.
struct SoftGlyph {
  uint16_t font_id = 0;
  unsigned char code = 0;
  uint8_t columns = 1;
};

/// The run of soft-font characters being written: whether the secondary
/// font is shifted in, and which font it is. A run designates its font
/// itself, so that nothing before it (a stamp, another file) matters. As a
/// PC-8 run, it ends before anything else is written (a line end, a
/// blank, a symbol set switch): nothing but its characters is printed in
/// the secondary font.
struct SoftRun {
  bool open = false;
  int font_id = -1;
};

/// One character of a run: its font designated as the secondary font when
/// the run has another, SO when the run starts, then the character.
void put_soft_character(OutputStream& out, SoftRun& run, SoftGlyph glyph);
/// The most bytes put_soft_character writes: the designation of a font ID
/// of five digits, SO, a backspace, the code and a blank.
inline constexpr std::size_t soft_character_most_bytes = 12;
/// put_soft_character for a printer that stores into the stream's buffer:
/// writes at dest, which has room for soft_character_most_bytes, and
/// returns the end of what it wrote.
char* put_soft_character(char* dest, SoftRun& run, SoftGlyph glyph);
/// SI, when a run is open: the primary font, its pitch and its columns again.
inline constexpr char shift_in = '\x0f';
inline void end_soft_run(OutputStream& out, SoftRun& run) {
  if (run.open) put(out, shift_in);
  run = {};
}

/// Text that comes from a name: a byte that the printer would take for a
/// control code (below 0x20, and DEL) goes out as '?'; read as UTF-8 (in
/// NFC), every other character as put_character prints it, or with fonts
/// in its soft font: place_name_glyphs must have downloaded its glyphs.
void put_name(OutputStream& out, std::string_view name, Encoding encoding, SoftFonts* fonts = nullptr);
/// The columns put_name takes for a name.
std::size_t name_columns(std::string_view name, Encoding encoding, SoftFonts* fonts = nullptr);
/// Where a name may be cut: the byte offset of each of its characters (a
/// letter with its marks is one), with the columns it takes, and the name's
/// size last with 0 columns.
struct NamePiece {
  std::size_t offset = 0;
  std::size_t columns = 0;
};
std::vector<NamePiece> name_pieces(std::string_view name, Encoding encoding, SoftFonts* fonts = nullptr);
/// The glyphs a name needs, downloaded into the job as bytes of the whole
/// job, before bytes made once with put_name are written.
void place_name_glyphs(OutputStream& out, std::string_view name, SoftFonts& fonts);
/// A line of a -u job's screen file, read as UTF-8 (in NFC) on its own: a
/// byte below 0x20 prints as a blank, its characters as put_character
/// prints them or, with fonts, in their soft fonts, downloads and all.
void put_utf8_line(OutputStream& out, std::string_view line, SoftFonts* fonts = nullptr);

/// How a stretch of text prints with -e: in the printer's own bold and
/// italic faces of the job's font, or in its regular one.
enum class TextStyle : uint8_t { regular, bold, italic };

/// The primary font from one style to another: what differs of the stroke
/// weight (bold, medium) and the style (italic, upright).
void put_text_style(OutputStream& out, TextStyle from, TextStyle to);

/// How a character of a text file prints: with -e in its style, and as the
/// file's own terminal sequences ask, bold and underlined; both may make
/// it bold. All false is the job's own state, in which the layout prints.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontStyle&) const = default;
};

inline FontStyle font_style_of(TextStyle style) {
  return {.bold = style == TextStyle::bold, .italic = style == TextStyle::italic};
}

/// From one style to another: what differs of the stroke weight, the
/// style and the underline (the printer's fixed one, ESC &d0D), what ends
/// first.
void put_font_style(OutputStream& out, FontStyle from, FontStyle to);

/// A control byte drawn as its PC-8 picture (ESC as a left arrow): the
/// transparent print data command for the one byte, which the printer
/// prints as a character whatever it would mean as a control code.
void put_control_picture(OutputStream& out, char byte);

/// The shaded rectangle of an index tab, in dots.
inline constexpr int index_tab_width = 500;
inline constexpr int index_tab_height = 90;
/// Its top edge below the top margin. On A4, 70 dots shorter, the top
/// margin of a job with tabs is two lines (70 dots) less, so the tab stands
/// as far above the bottom edge as on letter paper, and as far below the
/// stamp.
inline constexpr int index_tab_top = 2235;
/// The tab at x and top with its label, the cursor saved and restored
/// around it, and the text's font again after it (named Courier when the
/// job header names it). The printer drops what of the label would pass
/// the tab's right edge.
/// The label's characters beyond the resident sets print as '?': a soft
/// font's fixed cells cannot follow its proportional text.
void put_index_tab(OutputStream& out, int16_t x, int top, std::string_view label, Encoding encoding, bool courier);

/// Control codes rather than sequences, here for completeness: the end of a
/// line within a half, and the form feed that ejects a sheet.
inline constexpr std::string_view line_end = "\r\n";
inline void put_line_end(OutputStream& out) { put(out, line_end); }
inline void put_form_feed(OutputStream& out) { put(out, '\f'); }

/// The same, for a printer that stores its lines straight into the
/// stream's buffer (output_stream.h): each writes at dest, which has room
/// for it, and returns the end of what it wrote.
inline char* put_set_switch(char* dest, SymbolSet set) {
  // Each a store of constants, where one copy from either would load first.
  if (set == SymbolSet::pc8)
    std::memcpy(dest, select_pc8.data(), set_switch_size);
  else
    std::memcpy(dest, select_windows_latin_1.data(), set_switch_size);
  return dest + set_switch_size;
}
inline char* put_shift_in(char* dest) {
  *dest = shift_in;
  return dest + 1;
}
inline char* put_line_end(char* dest) {
  std::memcpy(dest, line_end.data(), line_end.size());
  return dest + line_end.size();
}

}  // namespace kesto
