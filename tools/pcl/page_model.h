// SPDX-License-Identifier: MIT
// The page images a PCL 5 printer makes of a job: what stands where on
// every sheet, and what was lost at a margin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::pcl {

/// A page size. The printer's own default (its control panel setting) holds
/// from power-on and after every ESC E; ESC &l#A in the job overrides it up
/// to the next reset.
enum class Paper { letter, a4 };

enum class Side { front, back };

/// How the printer reads ESC &a#G (page side selection) in duplex mode.
enum class PageSideRule {
  /// As HP printers do: on a page with marks the command ejects it and puts
  /// the next page on the side asked for; on a page without marks (just
  /// after a form feed) it does nothing.
  marked_page,
  /// The older reading: the side is chosen on a page without marks too.
  any_page,
};

/// What the model does with a command it does not carry out, a sequence
/// that breaks the PCL syntax, or data it cannot read.
enum class UnknownCommands {
  /// Stops with an error at its byte: nothing passes a test unnoticed.
  error,
  /// Passes over it as a printer does, and counts it (JobFacts): for
  /// drawing any job. A malformed sequence is dropped and the byte that
  /// broke it read again as text; a command with binary data has its data
  /// passed over; fixed-pitch text after proportional text goes on from
  /// where the proportional text is guessed to end.
  skip,
};

/// The printer the job runs on: what its settings are before the job
/// changes them.
struct ModelOptions {
  Paper paper = Paper::letter;  ///< the default page size, restored by ESC E
  PageSideRule side_rule = PageSideRule::marked_page;
  UnknownCommands unknown = UnknownCommands::error;
  /// The page memory: characters (printed and lost), rectangles and bytes
  /// of proportional text a page holds. What comes past it on the same
  /// page is counted in Sheet::dropped_marks and not kept, as a printer
  /// whose memory is full prints the page without it.
  std::size_t marks_per_page = 60000;
  /// The memory for soft fonts: bytes of character dots and headers. A
  /// download past it is refused, as by a printer whose memory is full.
  std::size_t soft_font_memory = 8 * 1024 * 1024;
};

/// Which symbol set turns bytes into characters; see symbol_sets.h.
enum class SymbolSet {
  pc8,              ///< 10U, code page 437: the default after power-on and ESC E
  windows_latin_1,  ///< 19U, Windows-1252
  iso_latin_1,      ///< 0N, ISO 8859-1
};

/// SO selects the secondary font and SI the primary one.
enum class FontSlot { primary, secondary };

/// Why a page image ended.
enum class PageEnd {
  form_feed,
  reset,          ///< ESC E with marks on the page
  layout_change,  ///< orientation, duplex mode or paper source changed on a marked page
  page_side,      ///< a page side selection on a marked page
  overflow,       ///< a line feed ran past the bottom of the logical page
  end_of_data,    ///< the job ended with marks on an unfinished page
};

/// A character of a downloaded bitmap font (a soft font) as the printer
/// puts it on the logical page: its dots turned from the font's orientation
/// to stand upright in the page's, placed from the cursor, which stands at
/// the left of the character's cell on its baseline.
struct SoftCharacter {
  int left_dots = 0;    ///< from the cursor rightwards to the pattern's left column
  int top_dots = 0;     ///< from the baseline upwards to the pattern's top row
  int width_dots = 0;   ///< of the pattern, across the logical page
  int height_dots = 0;  ///< of the pattern, down the logical page
  int delta_x = 0;      ///< the escapement in quarter dots, for a proportional font
  /// height_dots rows of (width_dots + 7) / 8 bytes, the leftmost dot in a
  /// byte's most significant bit, 1 for black.
  std::vector<unsigned char> rows;
  bool black(int x, int y) const {
    return (rows[static_cast<std::size_t>(y) * ((width_dots + 7) / 8) + x / 8] >> (7 - x % 8) & 1) != 0;
  }
};

/// ESC &d#D: 0 a fixed underline, 3 one that floats below the line's
/// lowest descender; ESC &d@ ends it.
enum class Underline { none, fixed, floating };

/// One character of a fixed-pitch font. Positions are in dots (1/300 inch)
/// from the top-left corner of the logical page, to the cell's left edge
/// and the baseline; row and column count lines and cells as the printer
/// moved through them when the character was placed.
struct Glyph {
  unsigned char byte = 0;
  char32_t character = 0;  ///< what the printer draws for the byte in the symbol set in force
  FontSlot font_slot = FontSlot::primary;
  double x_dots = 0;
  double y_dots = 0;
  double width_dots = 0;  ///< of the cell
  double column = 0;  ///< cells of the current pitch from the logical page's left edge
  double row = 0;     ///< lines of the current spacing from the top margin; halves after ESC =
  /// The font's stroke weight (ESC (s#B): 0 medium, 1 to 7 bolder, -1 to -7 lighter.
  int weight = 0;
  /// The font's style (ESC (s#S): its posture is style % 4, 0 upright, 1 italic, 2 alternate italic.
  int style = 0;
  int typeface = 4099;  ///< ESC (s#T
  Underline underline = Underline::none;
  /// Printed in a soft font: its ID (ESC *c#D) and the character's dots,
  /// which the printer draws in place of a character of its own. The byte
  /// is the character code; character is 0, the font says nothing of what
  /// a code means.
  int soft_font = -1;
  std::shared_ptr<const SoftCharacter> soft;
  /// A soft font's character whose dots all lie across its own cell (the
  /// advance: width_dots), none left of the cursor or past the next cell.
  bool dots_within_cell() const {
    return soft != nullptr && soft->left_dots >= 0 && soft->left_dots + soft->width_dots <= width_dots;
  }
  /// Drawn bold (weight 1 or more) and italic (an italic posture).
  bool bold() const { return weight > 0; }
  bool italic() const { return style % 4 == 1 || style % 4 == 2; }
};

/// A character that did not print: its cell would have crossed the right
/// margin or the edge of the logical page.
struct LostGlyph {
  Glyph glyph;
  bool at_page_edge = false;  ///< false: lost at the right margin
};

struct Font {
  int soft_id = -1;  ///< a soft font selected by its ID (ESC (#X), or -1 for the printer's own
  SymbolSet symbol_set = SymbolSet::pc8;
  bool proportional = false;
  double pitch = 10;   ///< characters per inch, for fixed spacing
  double points = 12;  ///< height
  int style = 0;
  int weight = 0;
  int typeface = 4099;
};

/// Text in a proportional font: where it starts and which font it is in.
/// The printer's widths of such characters are not modelled, so neither is
/// where the text ends; the printer drops a character that would cross the
/// right margin, and the run keeps that limit.
struct TextRun {
  std::string text;          ///< the bytes that took room, blanks included
  std::u32string characters;  ///< what the printer drew for them, U+0020 for a blank
  double x_dots = 0;
  double y_dots = 0;
  double right_limit_dots = 0;  ///< the right margin in force, from the logical page's left edge
  Font font;  ///< as the run started: a change of symbol set alone goes on in the same run
  FontSlot font_slot = FontSlot::primary;
  Underline underline = Underline::none;  ///< as the run started
};

/// An underline as the printer draws it: along the cells that characters
/// and blanks took while underlining was on, on their baseline; the next
/// cell on the same line and in the same mode lengthens it.
struct UnderlineStroke {
  double x_dots = 0;
  double y_dots = 0;  ///< the baseline it is drawn below
  double width_dots = 0;
  Underline mode = Underline::fixed;
};

struct Rectangle {
  double x_dots = 0;
  double y_dots = 0;
  double width_dots = 0;
  double height_dots = 0;
  int fill = 0;       ///< 0 black, 1 white, 2 shading, 3 cross-hatch, 5 user pattern
  int area_fill = 0;  ///< shading percentage or pattern number
  bool source_transparent = true;
  bool pattern_transparent = true;
};

/// One page image: one side of a leaf of paper.
struct Sheet {
  int number = 0;  ///< from 1, in the order the printer finished them
  Paper paper = Paper::letter;
  bool landscape = false;
  bool duplex = false;
  Side side = Side::front;
  int leaf = 0;          ///< the piece of paper, from 1
  int paper_source = 0;  ///< the last paper source selected, 0 when none was
  int copies = 1;        ///< ESC &l#X in force as the page ended
  double width_dots = 0;   ///< logical page
  double length_dots = 0;  ///< logical page
  double paper_width_dots = 0;
  double paper_length_dots = 0;
  double left_offset_dots = 0;  ///< logical page's left edge from the paper's
  double top_margin_dots = 0;
  std::vector<Glyph> glyphs;  ///< printed characters, blanks left out
  std::vector<LostGlyph> lost;  ///< at most lost_listed_per_page of them
  std::size_t lost_unlisted = 0;  ///< lost characters past those listed
  std::vector<TextRun> runs;
  std::vector<Rectangle> rectangles;
  std::vector<UnderlineStroke> underlines;
  std::size_t dropped_marks = 0;  ///< marks past the page memory (ModelOptions::marks_per_page)
  PageEnd end = PageEnd::form_feed;
};

/// The lost characters a sheet lists; the rest are counted.
inline constexpr std::size_t lost_listed_per_page = 10000;

struct PclError {
  std::size_t offset = 0;  ///< byte of the job where the fault was found
  std::string message;
  /// "byte N: message"
  std::string describe() const;
};

/// What the printer met in a job besides its sheets.
///
/// Copies: the printer prints each leaf of paper as many times as the copies
/// in force (ESC &l#X, 1 to 32767, 1 after ESC E) when the first side of
/// that leaf ended, both its sides on every copy, as a duplex printer makes
/// copies of the leaf it holds. So paper counts leaves times their copies,
/// and sheets (sides printed) the sides of each leaf times its copies.
struct JobFacts {
  std::int64_t sheets_with_copies = 0;
  std::int64_t leaves_with_copies = 0;
  /// Commands and sequences passed over with UnknownCommands::skip.
  std::size_t skipped = 0;
  std::vector<PclError> first_skipped;  ///< the first few of them, at most skipped_listed
  /// Times fixed-pitch text or a rectangle followed proportional text
  /// before any positioning, with UnknownCommands::skip.
  std::size_t guessed_positions = 0;
};
inline constexpr std::size_t skipped_listed = 5;

struct PageModel {
  std::vector<Sheet> sheets;
  JobFacts facts;
};

struct Interpretation {
  PageModel model;  ///< the sheets finished before an error
  std::optional<PclError> error;
};

/// The model printer fed a job in pieces, as a printer takes it from its
/// input: each page image goes to the sink as soon as it is finished, so
/// memory holds one page whatever the length of the job.
class ModelPrinter {
 public:
  /// Takes each sheet as it ends; the sheet lasts until the call returns.
  using SheetSink = std::function<void(const Sheet&)>;
  /// The printer at power-on; sheets go to sink in the order they end.
  ModelPrinter(const ModelOptions& options, SheetSink sink);
  ~ModelPrinter();
  ModelPrinter(const ModelPrinter&) = delete;
  ModelPrinter& operator=(const ModelPrinter&) = delete;

  /// The next bytes of the job. After an error nothing more is read;
  /// false from then on.
  bool feed(std::string_view bytes);
  /// The job ends here: a page with marks on it is finished, as a printer
  /// ejects it once the job's data ends. An error where the job ends inside
  /// a sequence (skipped with UnknownCommands::skip).
  void finish();
  const std::optional<PclError>& error() const;
  const JobFacts& facts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Runs the job through the model printer, from its power-on state, and
/// keeps every sheet: the convenient form for tests.
Interpretation interpret_pcl(const std::string& job, const ModelOptions& options);
/// The same on a printer whose default page size is the paper's.
Interpretation interpret_pcl(const std::string& job, Paper paper = Paper::letter);

}  // namespace kesto::pcl
