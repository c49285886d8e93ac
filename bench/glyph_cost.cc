// SPDX-License-Identifier: MIT
// What soft fonts add to -u jobs of the given files: every character that
// neither resident set holds, after NFC, through the job's SoftFonts and the
// glyphs module, as a listing would meet them. Prints the glyphs drawn, the
// bytes of their downloads and of the runs that print them, the time spent
// drawing and the peak memory. Built beside the module, which it loads as
// kesto does:
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKESTO_BENCH=ON
//   cmake --build build-bench --target kesto_glyph_cost && build-bench/kesto_glyph_cost FILE...
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/nfc.h"
#include "base/printer_characters.h"
#include "printers/module_glyphs.h"
#include "base/soft_fonts.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the drawing, the only part of a glyph's cost that is not bytes.
class TimedGlyphs final : public kesto::GlyphSource {
 public:
  explicit TimedGlyphs(kesto::GlyphSource& source) : source_(source) {}
  std::optional<kesto::GlyphBitmap> draw(char32_t c, int columns, bool mark) override {
    auto start = Clock::now();
    auto glyph = source_.draw(c, columns, mark);
    (draws++ == 0 ? first : rest) += Clock::now() - start;
    return glyph;
  }
  std::optional<std::string> unavailable() override { return source_.unavailable(); }
  bool has_family(const std::string& family) override { return source_.has_family(family); }

  long draws = 0;
  Clock::duration first{}, rest{};

 private:
  kesto::GlyphSource& source_;
};

struct Totals {
  long characters = 0, soft = 0, runs = 0;
  std::size_t download_bytes = 0, run_bytes = 0;
};

// A run is a stretch of soft-font characters between others; it costs its
// designation, SO and SI, and a space after each wide glyph. The text is
// read a block at a time, as the printer reads it; runs of ASCII pass
// untouched.
struct Lister {
  kesto::SoftFonts& fonts;
  Totals& t;
  bool in_run = false;

  void character(char32_t c) {
    ++t.characters;
    bool soft = c >= 0x80 && !kesto::has_printer_character(c) &&
                fonts.place(c).kind == kesto::SoftCharacter::Kind::glyph;
    if (soft) {
      ++t.soft;
      t.run_bytes += 1 + (fonts.place(c).columns() == 2 ? 1 : 0);
      if (!in_run) ++t.runs, t.run_bytes += 9;  // ESC ) 1700 X, SO, SI
    }
    in_run = soft;
    t.download_bytes += fonts.downloads().size();
    fonts.clear_downloads();
  }

  // Returns where the block's unfinished segment starts.
  const unsigned char* block(const unsigned char* p, const unsigned char* end, bool more) {
    while (p < end) {
      if (*p < 0x80 && (p + 1 == end ? !more : p[1] < 0x80)) {
        character(*p++);
        continue;
      }
      kesto::NfcSegment segment;
      std::size_t taken = kesto::read_nfc_segment(p, end, more, segment);
      if (taken == 0) break;
      p += taken;
      for (char32_t c : segment.view()) character(c);
    }
    return p;
  }
};

std::size_t list_file(const char* path, Lister& lister) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return 0;
  constexpr std::size_t block_size = 64 * 1024, room = 4 * kesto::segment_limit;
  static unsigned char buffer[room + block_size];
  std::size_t waiting = 0, total = 0, n;
  while ((n = std::fread(buffer + waiting, 1, block_size, in)) > 0) {
    total += n;
    const unsigned char* end = buffer + waiting + n;
    const unsigned char* rest = lister.block(buffer, end, true);
    waiting = static_cast<std::size_t>(end - rest);
    std::memmove(buffer, rest, waiting);
  }
  lister.block(buffer, buffer + waiting, false);
  std::fclose(in);
  return total;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  kesto::ModuleGlyphs module(kesto::platform::real_system());
  TimedGlyphs glyphs(module);
  kesto::SoftFonts fonts(glyphs);
  Totals t;
  std::size_t input = 0;
  auto start = Clock::now();
  Lister lister{fonts, t};
  for (int i = 1; i < argc; ++i) input += list_file(argv[i], lister);
  auto total = Clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("input %zu bytes, %ld characters, %ld in soft fonts in %ld runs\n", input, t.characters, t.soft, t.runs);
  std::printf("glyphs drawn %ld (%ld without a glyph)\n", glyphs.draws, fonts.missing());
  std::printf("downloads %zu bytes, %.1f a glyph; runs %zu bytes; job grows by %.3f %%\n", t.download_bytes,
              glyphs.draws ? double(t.download_bytes) / double(glyphs.draws) : 0.0, t.run_bytes,
              100.0 * double(t.download_bytes + t.run_bytes) / double(input ? input : 1));
  std::printf("drawing: first glyph %.1f ms (module and fonts loaded), then %.3f ms a glyph; all %.1f ms\n",
              ms(glyphs.first), glyphs.draws > 1 ? ms(glyphs.rest) / double(glyphs.draws - 1) : 0.0, ms(total));
  std::printf("peak resident memory %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
  if (auto message = fonts.missing_message()) std::printf("kesto: %s\n", message->c_str());
  return 0;
}
