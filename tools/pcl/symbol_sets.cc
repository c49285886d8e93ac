// SPDX-License-Identifier: MIT
// The symbol set tables; see symbol_sets.h. Each table holds the Unicode
// character for a range of bytes, 0 where the byte draws nothing.
#include "pcl/symbol_sets.h"

#include <array>

namespace kesto::pcl {
namespace {

// PC-8 draws symbols in most of the control range. The bytes left at 0 keep
// their meaning as control codes or have none: NUL, BEL, BS, HT, LF, VT,
// FF, CR, SO, SI, 0x1A and ESC.
constexpr std::array<char32_t, 32> pc8_low = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0,       // 00 ☺☻♥♦♣♠
    0,      0,      0,      0,      0,      0,      0,      0,       // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10 ►◄↕‼¶§▬↨
    0x2191, 0x2193, 0,      0,      0x221F, 0x2194, 0x25B2, 0x25BC,  // 18 ↑↓ ∟↔▲▼
};

constexpr char32_t pc8_delete = 0x2302;  // ⌂

constexpr std::array<char32_t, 128> pc8_high = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Çüéâäàåç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 êëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 ÉæÆôöòûù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 áíóúñÑªº
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 αßΓπΣσµτ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 ΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡±≥≤⌠⌡÷≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 °∙·√ⁿ²■ and no-break space
};

// Windows-1252 differs from ISO 8859-1 only in 0x80-0x9F. Its five
// undefined codes (0 here) are, as in any set, blank cells on the printer.
constexpr std::array<char32_t, 32> windows_1252_80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 € ‚ƒ„…†‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88 ˆ‰Š‹Œ Ž
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90  ‘’“”•–—
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98 ˜™š›œ žŸ
};

constexpr Printed nothing{ByteEffect::nothing, 0};
constexpr Printed blank{ByteEffect::blank_cell, 0};

Printed drawn(char32_t character) { return character == 0 ? nothing : Printed{ByteEffect::character, character}; }

Printed in_pc8(unsigned char byte) {
  if (byte < 0x20) return drawn(pc8_low[byte]);
  if (byte == 0x7F) return drawn(pc8_delete);
  if (byte >= 0x80) return drawn(pc8_high[byte - 0x80]);
  return drawn(byte);
}

// The pictures of the control codes that PC-8 prints only as transparent
// data: BEL to SI, Ctrl-Z and ESC.
constexpr char32_t pc8_bell_to_shift_in[] = {0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C};
constexpr char32_t pc8_ctrl_z = 0x2192;  // →
constexpr char32_t pc8_escape = 0x2190;  // ←

// The Latin sets print nothing for control bytes, C1 ones included.
Printed in_latin(SymbolSet set, unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return nothing;
  if (byte >= 0x80 && byte < 0xA0) {
    if (set != SymbolSet::windows_latin_1) return nothing;
    char32_t character = windows_1252_80[byte - 0x80];
    return character == 0 ? blank : Printed{ByteEffect::character, character};
  }
  return drawn(byte);
}

}  // namespace

Printed printed_form(SymbolSet set, unsigned char byte) {
  if (byte == ' ') return blank;
  return set == SymbolSet::pc8 ? in_pc8(byte) : in_latin(set, byte);
}

Printed transparent_form(SymbolSet set, unsigned char byte) {
  if (set != SymbolSet::pc8) return printed_form(set, byte);
  if (byte == 0) return blank;
  if (byte >= 7 && byte <= 15) return drawn(pc8_bell_to_shift_in[byte - 7]);
  if (byte == 26) return drawn(pc8_ctrl_z);
  if (byte == 27) return drawn(pc8_escape);
  return printed_form(set, byte);
}

std::optional<SymbolSet> symbol_set_named(int64_t value, char letter) {
  if (value == 10 && letter == 'U') return SymbolSet::pc8;
  if (value == 19 && letter == 'U') return SymbolSet::windows_latin_1;
  if (value == 0 && letter == 'N') return SymbolSet::iso_latin_1;
  return std::nullopt;
}

}  // namespace kesto::pcl
