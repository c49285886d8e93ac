// SPDX-License-Identifier: MIT
// Reading soft fonts; see soft_fonts.h.
#include "pcl/soft_fonts.h"

#include <string>
#include <vector>

namespace kesto::pcl {
namespace {

constexpr std::size_t bitmap_header_size = 64;
constexpr std::size_t character_descriptor_size = 14;
constexpr std::size_t full_block = 32767;
constexpr int largest_dimension = 16384;

unsigned byte_at(std::string_view data, std::size_t at) { return static_cast<unsigned char>(data[at]); }
unsigned unsigned16(std::string_view data, std::size_t at) { return byte_at(data, at) << 8 | byte_at(data, at + 1); }
int signed16(std::string_view data, std::size_t at) {
  unsigned value = unsigned16(data, at);
  return value >= 0x8000 ? static_cast<int>(value) - 0x10000 : static_cast<int>(value);
}
int signed8(std::string_view data, std::size_t at) {
  unsigned value = byte_at(data, at);
  return value >= 0x80 ? static_cast<int>(value) - 0x100 : static_cast<int>(value);
}

PclError fault(std::size_t offset, const std::string& message) { return {offset, message}; }

// The header's values that a printer checks before it takes the font.
SoftFault check_header(std::string_view data, std::size_t offset) {
  if (data.size() < bitmap_header_size) {
    return fault(offset,
                 "a font header of " + std::to_string(data.size()) + " bytes, short of the 64 of a bitmap font");
  }
  unsigned size = unsigned16(data, 0);
  if (size < bitmap_header_size || size > data.size()) {
    return fault(offset, "font descriptor size " + std::to_string(size) + " in a header of " +
                             std::to_string(data.size()) + " bytes");
  }
  unsigned format = byte_at(data, 2);
  if (format == 10 || format == 11 || format == 15 || format == 16 || format == 20) {
    return fault(offset, "font header format " + std::to_string(format) + ", which the model does not draw");
  }
  if (format != 0) return fault(offset, "font header format " + std::to_string(format) + " is not a PCL format");
  if (byte_at(data, 3) > 2) return fault(offset, "font type " + std::to_string(byte_at(data, 3)) + " of a bitmap font");
  if (byte_at(data, 12) > 3) return fault(offset, "font orientation " + std::to_string(byte_at(data, 12)));
  if (byte_at(data, 13) > 1) return fault(offset, "font spacing " + std::to_string(byte_at(data, 13)));
  if (byte_at(data, 13) == 0 && unsigned16(data, 16) == 0) return fault(offset, "a fixed-pitch font of pitch 0");
  return std::nullopt;
}

SoftFont font_from_header(std::string_view data) {
  SoftFont font;
  font.font_type = static_cast<int>(byte_at(data, 3));
  font.baseline = static_cast<int>(unsigned16(data, 6));
  font.cell_width = static_cast<int>(unsigned16(data, 8));
  font.cell_height = static_cast<int>(unsigned16(data, 10));
  font.orientation = static_cast<int>(byte_at(data, 12));
  font.proportional = byte_at(data, 13) == 1;
  font.pitch = static_cast<int>(unsigned16(data, 16));
  font.height = static_cast<int>(unsigned16(data, 18));
  font.style = static_cast<int>(byte_at(data, 4) << 8 | byte_at(data, 23));
  font.weight = signed8(data, 24);
  font.typeface = static_cast<int>(byte_at(data, 26) << 8 | byte_at(data, 25));
  font.bytes = unsigned16(data, 0);
  return font;
}

void forget_font(SoftFonts& fonts, int id) {
  auto found = fonts.fonts.find(id);
  if (found == fonts.fonts.end()) return;
  fonts.bytes -= found->second.bytes;
  fonts.fonts.erase(found);
  if (fonts.last && fonts.last->font_id == id) fonts.last.reset();
}

// Dots in the physical coordinates of the font's orientation: rows in the
// direction of the printer's raster scan, top to bottom.
struct Dots {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> black;  ///< width * height, row by row
};

Dots uncompressed_dots(const CharacterInProgress& character) {
  Dots dots{character.width, character.height, {}};
  dots.black.assign(static_cast<std::size_t>(dots.width) * dots.height, 0);
  std::size_t stride = (static_cast<std::size_t>(dots.width) + 7) / 8;
  for (int y = 0; y < dots.height; ++y) {
    for (int x = 0; x < dots.width; ++x) {
      std::size_t at = y * stride + x / 8;
      if (at < character.data.size() && (byte_at(character.data, at) >> (7 - x % 8) & 1) != 0) {
        dots.black[static_cast<std::size_t>(y) * dots.width + x] = 1;
      }
    }
  }
  return dots;
}

// One row of class 2 runs from data at `at`: white, black, white ... up to
// the width. False when the runs overrun it; `ended` when data ran out.
bool compressed_row(std::string_view data, std::size_t& at, int width, std::vector<unsigned char>& row, bool& ended) {
  row.assign(static_cast<std::size_t>(width), 0);
  int x = 0;
  bool black = false;
  while (x < width) {
    if (at >= data.size()) {
      ended = true;
      return true;
    }
    int run = static_cast<int>(byte_at(data, at++));
    if (x + run > width) return false;
    if (black) std::fill(row.begin() + x, row.begin() + x + run, 1);
    x += run;
    black = !black;
  }
  return true;
}

// Class 2: each row group starts with how often the row repeats after it.
std::optional<Dots> compressed_dots(const CharacterInProgress& character, bool& short_data) {
  Dots dots{character.width, character.height, {}};
  dots.black.assign(static_cast<std::size_t>(dots.width) * dots.height, 0);
  std::string_view data = character.data;
  std::size_t at = 0;
  std::vector<unsigned char> row;
  for (int y = 0; y < dots.height;) {
    bool ended = at >= data.size();
    if (ended) {
      short_data = true;
      return dots;
    }
    int repeats = static_cast<int>(byte_at(data, at++));
    if (!compressed_row(data, at, dots.width, row, ended)) return std::nullopt;
    for (int copy = 0; copy <= repeats && y < dots.height; ++copy, ++y) {
      std::copy(row.begin(), row.end(), dots.black.begin() + static_cast<std::ptrdiff_t>(y) * dots.width);
    }
    if (ended) {
      short_data = true;
      return dots;
    }
  }
  return dots;
}

// The dots turned to stand upright on a logical page of the font's
// orientation, 90 degrees counterclockwise for each step of it, and placed
// from the reference point by the offsets, which count on the physical page.
SoftCharacter upright(const Dots& dots, const CharacterInProgress& character) {
  int turns = character.orientation;
  SoftCharacter result;
  bool sideways = turns % 2 == 1;
  result.width_dots = sideways ? dots.height : dots.width;
  result.height_dots = sideways ? dots.width : dots.height;
  result.delta_x = character.delta_x;
  // The pattern's box about the reference point, physical x right and y down.
  int left = character.left, right = character.left + dots.width;
  int top = -character.top, bottom = -character.top + dots.height;
  // Logical (x, y) of physical (px, py): portrait (px, py), landscape (-py, px),
  // reverse portrait (-px, -py), reverse landscape (py, -px).
  int logical_left[4] = {left, -bottom, -right, top};
  int logical_top[4] = {top, left, -bottom, -right};
  result.left_dots = logical_left[turns];
  result.top_dots = -logical_top[turns];
  std::size_t stride = (static_cast<std::size_t>(result.width_dots) + 7) / 8;
  result.rows.assign(stride * result.height_dots, 0);
  for (int py = 0; py < dots.height; ++py) {
    for (int px = 0; px < dots.width; ++px) {
      if (dots.black[static_cast<std::size_t>(py) * dots.width + px] == 0) continue;
      int x = turns == 0 ? px : turns == 1 ? dots.height - 1 - py : turns == 2 ? dots.width - 1 - px : py;
      int y = turns == 0 ? py : turns == 1 ? px : turns == 2 ? dots.height - 1 - py : dots.width - 1 - px;
      result.rows[y * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  return result;
}

bool code_in_font(int font_type, unsigned code) {
  if (font_type == 0) return code >= 32 && code <= 127;
  if (font_type == 1) return (code >= 32 && code <= 127) || (code >= 160 && code <= 255);
  return code <= 255;
}

SoftFault check_descriptor(const SoftFonts& fonts, std::string_view data, std::size_t offset) {
  if (data.size() < 2 + character_descriptor_size) {
    return fault(offset, "a character download of " + std::to_string(data.size()) + " bytes, short of its descriptor");
  }
  if (byte_at(data, 0) == 10 || byte_at(data, 0) == 15) {
    return fault(offset, "character format " + std::to_string(byte_at(data, 0)) + ", which the model does not draw");
  }
  if (byte_at(data, 0) != 4) return fault(offset, "character format " + std::to_string(byte_at(data, 0)));
  if (byte_at(data, 2) < character_descriptor_size || 2 + byte_at(data, 2) > data.size()) {
    return fault(offset, "character descriptor size " + std::to_string(byte_at(data, 2)) + " in a download of " +
                             std::to_string(data.size()) + " bytes");
  }
  if (byte_at(data, 3) != 1 && byte_at(data, 3) != 2) {
    return fault(offset, "character class " + std::to_string(byte_at(data, 3)) + " of a bitmap character");
  }
  auto font = fonts.fonts.find(fonts.font_id);
  if (font == fonts.fonts.end()) {
    return fault(offset, "a character for font " + std::to_string(fonts.font_id) + ", which has no header");
  }
  if (static_cast<int>(byte_at(data, 4)) != font->second.orientation) {
    return fault(offset, "a character of orientation " + std::to_string(byte_at(data, 4)) + " for a font of " +
                             std::to_string(font->second.orientation));
  }
  if (!code_in_font(font->second.font_type, fonts.code)) {
    return fault(offset, "character code " + std::to_string(fonts.code) + " in a font of type " +
                             std::to_string(font->second.font_type));
  }
  return std::nullopt;
}

SoftFault check_size(const CharacterInProgress& character, std::size_t offset) {
  auto within = [](int value) { return value >= -largest_dimension && value <= largest_dimension; };
  if (character.width < 1 || character.width > largest_dimension || character.height < 1 ||
      character.height > largest_dimension) {
    return fault(offset, "a character of " + std::to_string(character.width) + " by " +
                             std::to_string(character.height) + " dots");
  }
  if (!within(character.left) || !within(character.top)) return fault(offset, "a character offset past 16384 dots");
  return std::nullopt;
}

// Makes the character from the data so far and puts it in its font.
SoftFault store_character(SoftFonts& fonts, std::size_t block_size, std::size_t offset, std::size_t memory) {
  const CharacterInProgress& character = *fonts.last;
  bool short_data = false;
  std::optional<Dots> dots;
  if (character.font_class == 1) {
    dots = uncompressed_dots(character);
    short_data = character.data.size() < ((static_cast<std::size_t>(character.width) + 7) / 8) * character.height;
  } else {
    dots = compressed_dots(character, short_data);
    if (!dots) return fault(offset, "run lengths of a compressed character that overrun its width");
  }
  if (short_data && block_size < full_block) return fault(offset, "character data that stops short of its dots");
  auto shaped = std::make_shared<SoftCharacter>(upright(*dots, character));
  SoftFont& font = fonts.fonts[character.font_id];
  std::size_t bytes = shaped->rows.size() + character_descriptor_size;
  auto old = font.characters.find(character.code);
  std::size_t freed = old != font.characters.end() ? old->second->rows.size() + character_descriptor_size : 0;
  if (fonts.bytes - freed + bytes > memory) return fault(offset, "soft fonts past the printer's memory");
  fonts.bytes = fonts.bytes - freed + bytes;
  font.bytes = font.bytes - freed + bytes;
  font.characters[character.code] = std::move(shaped);
  return std::nullopt;
}

}  // namespace

SoftFault define_font(SoftFonts& fonts, std::string_view data, std::size_t offset, std::size_t memory) {
  if (SoftFault bad = check_header(data, offset)) return bad;
  forget_font(fonts, fonts.font_id);
  SoftFont font = font_from_header(data);
  if (fonts.bytes + font.bytes > memory) return fault(offset, "soft fonts past the printer's memory");
  fonts.bytes += font.bytes;
  fonts.fonts[fonts.font_id] = std::move(font);
  return std::nullopt;
}

SoftFault define_character(SoftFonts& fonts, std::string_view data, std::size_t offset, std::size_t memory) {
  if (data.size() >= 2 && byte_at(data, 0) == 4 && byte_at(data, 1) != 0) {
    if (!fonts.last) return fault(offset, "a continuation block after no character");
    fonts.last->data.append(data.substr(2));
    return store_character(fonts, data.size(), offset, memory);
  }
  fonts.last.reset();
  if (SoftFault bad = check_descriptor(fonts, data, offset)) return bad;
  CharacterInProgress character;
  character.font_id = fonts.font_id;
  character.code = fonts.code;
  character.font_class = static_cast<int>(byte_at(data, 3));
  character.orientation = static_cast<int>(byte_at(data, 4));
  character.left = signed16(data, 6);
  character.top = signed16(data, 8);
  character.width = static_cast<int>(unsigned16(data, 10));
  character.height = static_cast<int>(unsigned16(data, 12));
  character.delta_x = signed16(data, 14);
  character.data = std::string(data.substr(2 + byte_at(data, 2)));
  if (SoftFault bad = check_size(character, offset)) return bad;
  fonts.last = std::move(character);
  return store_character(fonts, data.size(), offset, memory);
}

SoftFault control_fonts(SoftFonts& fonts, int64_t operation, std::size_t offset) {
  auto font = fonts.fonts.find(fonts.font_id);
  switch (operation) {
    case 0:
      fonts.fonts.clear();
      fonts.bytes = 0;
      fonts.last.reset();
      return std::nullopt;
    case 1: delete_temporary_fonts(fonts); return std::nullopt;
    case 2: forget_font(fonts, fonts.font_id); return std::nullopt;
    case 3:
      if (font != fonts.fonts.end()) font->second.characters.erase(fonts.code);
      return std::nullopt;
    case 4:
    case 5:
      if (font != fonts.fonts.end()) font->second.permanent = operation == 5;
      return std::nullopt;
    case 6: return fault(offset, "ESC *c6F copies a resident font, which the model does not hold as a soft font");
    default: return std::nullopt;
  }
}

void delete_temporary_fonts(SoftFonts& fonts) {
  std::vector<int> temporary;
  for (const auto& [id, font] : fonts.fonts) {
    if (!font.permanent) temporary.push_back(id);
  }
  for (int id : temporary) forget_font(fonts, id);
}

bool prints_in_font_type(int font_type, unsigned char byte) { return code_in_font(font_type, byte); }

Font font_of(const SoftFont& font, int id) {
  Font selected;
  selected.soft_id = id;
  selected.proportional = font.proportional;
  selected.pitch = font.pitch > 0 ? 1200.0 / font.pitch : 10;
  selected.points = font.height > 0 ? font.height * 72.0 / 1200 : 12;
  selected.style = font.style;
  selected.weight = font.weight;
  selected.typeface = font.typeface;
  return selected;
}

}  // namespace kesto::pcl
