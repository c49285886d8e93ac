// SPDX-License-Identifier: MIT
// The text printer's bulk loop is compiled twice, with the baseline kernel
// (SSE2 on x86-64, 8-byte words elsewhere) and with AVX2, and the whole-job
// tests run only the one this processor chooses. Here both print the same
// random files under mixed options and must give the same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/output_stream.h"
#include "fake_system.h"
#include "job/derive_settings.h"
#include "printers/text_printer.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Text of short and long lines, with every byte that needs a decision and,
// now and then, bytes from 0x80 up, UTF-8 sequences among them.
std::string random_listing_text(std::mt19937& random, std::size_t size) {
  static const char* const pieces[] = {"\t", "\n", "\n", "\f", "\r", "\r\n", "\b", "\x1b", "\xC3\xA9",
                                       "\xE2\x94\x80", "\xE2", "\x80", "\x7f", "  "};
  std::string text;
  while (text.size() < size) {
    unsigned pick = random() % 100;
    if (pick < 70)
      text.append(pick < 3 ? 100 + random() % 300 : random() % 90, static_cast<char>('a' + random() % 26));
    else
      text += pieces[random() % std::size(pieces)];
  }
  return text;
}

// The bytes print_text_file gives for the file under the settings.
std::string printed(Settings settings, const std::string& content, ScanKernel kernel) {
  derive_settings(settings);
  FakeSystem system;
  system.files["dir/f.txt"].content = content;
  OutputStream out;
  open_collecting(out);
  StampClock clock(system);
  Layout layout(settings, out, clock);
  platform::Opened<platform::InputFile> opened = system.open_input("dir/f.txt");
  EXPECT_TRUE(opened.file);
  TextInput input(std::move(opened.file));
  print_text_file(layout, {"dir/f.txt", "f.txt"}, input, kernel);
  return std::string(out.buffer.data(), out.used);
}

TEST(TextPrinterKernels, TheAvx2LoopPrintsTheBytesOfTheBaselineOne) {
  if (!scan_available(ScanKernel::avx2)) GTEST_SKIP() << "this processor has no AVX2";
  std::mt19937 random(20261223);
  for (int round = 0; round < 80; ++round) {
    Settings settings;
    settings.utf8 = random() % 3 == 0;
    settings.line_numbers = random() % 3 == 0;
    settings.tab_size = static_cast<int16_t>(1 + random() % 20);
    settings.ibm_mode = random() % 5 == 0;
    settings.no_stamp = random() % 5 == 0;
    std::string content = random_listing_text(random, random() % 4 == 0 ? 150000 : random() % 4000);
    std::string baseline = printed(settings, content, ScanKernel::words);
    std::string avx2 = printed(settings, content, ScanKernel::avx2);
    if (avx2 != baseline) {
      ADD_FAILURE() << "round " << round << ", -u " << settings.utf8 << ", -l " << settings.line_numbers << ", -t"
                    << settings.tab_size << ", -i " << settings.ibm_mode << "\n"
                    << same_bytes(baseline, avx2).message();
      return;
    }
  }
}

}  // namespace
}  // namespace kesto::testing
