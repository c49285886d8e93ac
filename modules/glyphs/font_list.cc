// SPDX-License-Identifier: MIT
// The fonts in the order to try them; see font_list.h.
#include "font_list.h"

#include <algorithm>
#include <cstring>

namespace kesto::glyphs {
namespace {

bool is_unifont(FcPattern* font) {
  FcChar8* family = nullptr;
  return FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch &&
         std::strncmp(reinterpret_cast<const char*>(family), "Unifont", 7) == 0;
}

// A font file FreeType can scale, with the characters it has.
bool font_file(FcPattern* font, FontFile& file) {
  FcBool scalable = FcFalse;
  FcChar8* path = nullptr;
  FcCharSet* charset = nullptr;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
  if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  file = {reinterpret_cast<const char*>(path), index, charset};
  return true;
}

}  // namespace

std::unique_ptr<FontList> FontList::open() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return nullptr;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (sorted == nullptr) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return std::unique_ptr<FontList>(new FontList(config, sorted));
}

FontList::FontList(FcConfig* config, FcFontSet* sorted) : config_(config), sorted_(sorted) {
  std::vector<FontFile> last;
  for (int i = 0; i < sorted->nfont; ++i) {
    FontFile file;
    if (!font_file(sorted->fonts[i], file)) continue;
    (is_unifont(sorted->fonts[i]) ? last : fonts_).push_back(std::move(file));
  }
  fonts_.insert(fonts_.end(), last.begin(), last.end());
}

FontList::~FontList() {
  FcFontSetDestroy(sorted_);
  FcConfigDestroy(config_);
}

bool FontList::has(const FontFile& font, char32_t character) const {
  return FcCharSetHasChar(font.charset, static_cast<FcChar32>(character)) == FcTrue;
}

bool FontList::has_family(const char* family) const {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(config_, pattern, objects);
  bool any = found != nullptr && found->nfont > 0;
  if (found != nullptr) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return any;
}

}  // namespace kesto::glyphs
