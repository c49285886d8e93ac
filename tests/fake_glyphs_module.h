// SPDX-License-Identifier: MIT
// A stand-in for the glyphs module, loaded through FakeSystem::modules: it
// draws every character as the same 2-dot square, but those that
// fake_glyph_missing names, which no font has.
#pragma once

#include <map>
#include <string>

namespace kesto::testing {

/// The characters the stand-in has no glyph for: every thirteenth code.
constexpr bool fake_glyph_missing(char32_t c) { return c % 13 == 0; }

/// The square, as the stand-in draws it: left 2, 10 dots above the
/// baseline, 2 by 2 dots.
inline constexpr unsigned char fake_glyph_rows[2] = {0xC0, 0xC0};

/// The module's symbols, for FakeSystem::modules["glyphs"].
std::map<std::string, const void*> fake_glyphs_module();

/// The symbols of the module the build made, at path, loaded once, to hand
/// to the fake System as if it had loaded them; none where it cannot load.
std::map<std::string, const void*> built_glyphs_module(const char* path);

}  // namespace kesto::testing
