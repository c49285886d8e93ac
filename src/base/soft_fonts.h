// SPDX-License-Identifier: MIT
// The soft fonts of a -u job: where each character that neither resident
// set holds prints, which glyphs the job still has to download before it,
// and how many characters found no glyph at all. One SoftFonts lives for
// the whole job, so that every glyph is downloaded once; fonts are made as
// their first glyph needs them, 191 glyphs each.
//
// The downloads are kept apart from the page: place() only collects them,
// and the printer writes them (put_placed does, or downloads() and then
// clear_downloads()) before the bytes that print the character, wherever
// its page goes. A job that prints only some of its sheets must still send
// every download. The tables of base/unicode.h say how wide a character is;
// the page bytes of a run come from pcl.h (SoftRun).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/glyph_source.h"
#include "base/output_stream.h"
#include "base/pcl.h"
#include "base/unicode.h"

namespace kesto {

/// How a character outside the resident sets prints.
struct SoftCharacter {
  enum class Kind : uint8_t {
    glyph,     ///< the soft font's glyph: put_soft_character, glyph.columns columns
    blanks,    ///< a space separator: glyph.columns blanks in the primary font
    nothing,   ///< a zero-width character: no byte, no column
    question,  ///< no glyph: '?' in the primary font, one column
  };
  Kind kind = Kind::question;
  SoftGlyph glyph;  ///< the font and code for a glyph; the columns for every kind

  int columns() const { return kind == Kind::nothing ? 0 : glyph.columns; }
};

class SoftFonts {
 public:
  explicit SoftFonts(GlyphSource& source);
  SoftFonts(const SoftFonts&) = delete;
  SoftFonts& operator=(const SoftFonts&) = delete;

  /// Where a character that printer_character has no place for prints. A
  /// glyph met for the first time is drawn now, and its download (and its
  /// font's header, for a font's first glyph) waits in downloads(). A
  /// combining mark has 0 columns: it is drawn over the character before.
  SoftCharacter place(char32_t character) { return place(character, true); }
  /// counted false: a character that prints again from bytes made once (a
  /// name in its stamps), whose '?' was counted the first time.
  SoftCharacter place(char32_t character, bool counted);
  /// The glyph of a character that place() has drawn already and that takes
  /// a column or two, with no download waiting: what a printer may write
  /// straight into the stream's buffer. Nothing for any other character.
  /// (A pointer, valid until the next place(), rather than a copy: the
  /// printer's inner loop asks it for each character.)
  const SoftCharacter* drawn_glyph(char32_t character) const {
    const DrawnEntry& entry = drawn_[character % drawn_.size()];
    if (entry.character != character || entry.placed.kind != SoftCharacter::Kind::glyph || downloads_.used != 0)
      return nullptr;
    return &entry.placed;
  }
  /// The header and glyph downloads that place() made since they were last
  /// cleared, to be written before anything that uses them.
  std::string_view downloads() const { return {downloads_.buffer.data(), downloads_.used}; }
  void clear_downloads() { downloads_.used = 0; }

  /// How many characters printed as '?' for want of a glyph.
  long missing() const { return missing_; }
  /// The job's one line about them, without the leading "kesto: ": how
  /// many, and what to install; nothing when every character had a glyph.
  std::optional<std::string> missing_message();

 private:
  SoftCharacter draw(char32_t character, CharacterWidth width);
  /// The next code, in a new font when the last one is full.
  SoftGlyph next_code(uint8_t columns);

  GlyphSource& source_;
  std::unordered_map<char32_t, SoftCharacter> placed_;
  /// The glyphs of a column or two drawn so far, by character, the last
  /// of those that share a slot: a lookup cheaper than placed_'s.
  struct DrawnEntry {
    char32_t character = 0;
    SoftCharacter placed;
  };
  std::array<DrawnEntry, 4096> drawn_{};
  OutputStream downloads_;
  int fonts_ = 0;           ///< fonts made so far
  int codes_used_ = soft_font_codes;  ///< in the last font
  int download_font_ = -1;  ///< the font ID the last download set
  long missing_ = 0;
  bool missing_cjk_ = false;    ///< among them, Chinese, Japanese or Korean
  bool missing_other_ = false;  ///< and others
};

/// The character step of a printer, for a character that printer_character
/// has no place for, once place() has said where it goes and the printer
/// has made room for its columns (a wide character wraps whole): writes
/// the downloads it needs first and clears them, then the glyph within the
/// soft run; or ends the run and writes its blanks or '?'; a zero-width
/// character writes nothing. A mark with nothing before it on the line to
/// stand over prints in a column of its own: set its columns to 1 first.
/// The downloads go out as bytes of the whole job (passage.h), which a
/// sheet that a range leaves out still sends.
void put_placed(OutputStream& out, SoftFonts& fonts, SoftRun& run, const SoftCharacter& placed);
/// The downloads that place() collected, as bytes of the whole job, and
/// cleared: for text prepared once and written later (a name in a stamp),
/// whose glyphs must be there before it.
void put_downloads(OutputStream& out, SoftFonts& fonts);
/// put_placed without the downloads, which the caller wrote first.
void put_placed_character(OutputStream& out, SoftRun& run, const SoftCharacter& placed);

}  // namespace kesto
