// SPDX-License-Identifier: MIT
// The text printer's bulk loop is compiled once for each scan kernel (8-byte
// words, SSE2, AVX2), and the whole-job tests run only the one this
// processor chooses. Here each that the machine runs prints the same random
// files under mixed options as the word loop and must give the same bytes.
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
// now and then, bytes from 0x80 up, UTF-8 sequences among them, and escape
// sequences of each kind.
std::string random_listing_text(std::mt19937& random, std::size_t size) {
  static const char* const pieces[] = {"\t", "\n", "\n", "\f", "\r", "\r\n", "\b", "\x1b", "\xC3\xA9",
                                       "\xE2\x94\x80", "\xE2", "\x80", "\x7f", "  ", "\x1b[1m", "\x1b[4;1m",
                                       "\x1b[m", "\x1b%-12345X", "\x1b(s3B"};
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
  print_text_file(layout, {"dir/f.txt", "f.txt"}, input, nullptr, kernel);
  return std::string(out.buffer.data(), out.used);
}

// Compares one kernel's loop with the word loop; false at the first round
// that differs, which it reports.
bool prints_as_the_word_loop(ScanKernel kernel, const char* name) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 80; ++round) {
    Settings settings;
    settings.utf8 = random() % 3 == 0;
    settings.line_numbers = random() % 3 == 0;
    settings.tab_size = static_cast<int16_t>(1 + random() % 20);
    settings.ibm_mode = random() % 5 == 0;
    settings.no_stamp = random() % 5 == 0;
    std::string content = random_listing_text(random, random() % 4 == 0 ? 150000 : random() % 4000);
    std::string words = printed(settings, content, ScanKernel::words);
    std::string other = printed(settings, content, kernel);
    if (other != words) {
      ADD_FAILURE() << name << ", round " << round << ", -u " << settings.utf8 << ", -l " << settings.line_numbers
                    << ", -t" << settings.tab_size << ", -i " << settings.ibm_mode << "\n"
                    << same_bytes(words, other).message();
      return false;
    }
  }
  return true;
}

TEST(TextPrinterKernels, EveryVectorLoopPrintsTheBytesOfTheWordLoop) {
  struct {
    ScanKernel kernel;
    const char* name;
  } kernels[] = {{ScanKernel::sse2, "SSE2"}, {ScanKernel::avx2, "AVX2"}};
  int run = 0;
  for (const auto& k : kernels) {
    if (!scan_available(k.kernel)) continue;
    ++run;
    if (!prints_as_the_word_loop(k.kernel, k.name)) return;
  }
  if (run == 0) GTEST_SKIP() << "this build and processor run only the word loop";
}

}  // namespace
}  // namespace kesto::testing
