// SPDX-License-Identifier: MIT
// The fonts the glyphs module draws with, best first: fontconfig's order
// for "monospace", which puts the configured monospaced fonts (DejaVu Sans
// Mono on a Debian system) ahead of the rest, with GNU Unifont moved last,
// as the font that has nearly everything but looks the least like print.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <vector>

namespace kesto::glyphs {

struct FontFile {
  std::string path;
  int index = 0;  ///< the face within a collection
  const FcCharSet* charset = nullptr;
};

class FontList {
 public:
  /// The fonts of the system's configuration; null when fontconfig has none.
  static std::unique_ptr<FontList> open();
  ~FontList();
  FontList(const FontList&) = delete;
  FontList& operator=(const FontList&) = delete;

  /// Every scalable font, in the order to try them.
  const std::vector<FontFile>& fonts() const { return fonts_; }
  bool has(const FontFile& font, char32_t character) const;
  bool has_family(const char* family) const;

 private:
  FontList(FcConfig* config, FcFontSet* sorted);

  FcConfig* config_;
  FcFontSet* sorted_;
  std::vector<FontFile> fonts_;
};

}  // namespace kesto::glyphs
