// SPDX-License-Identifier: MIT
// The scan kernels of special_scan.h against the contract written out byte
// by byte: the same run length and the same copied bytes, no store past the
// slack, and (under AddressSanitizer) no load past the end of the block,
// which every case puts at the end of its allocation. Every limit is one
// the contract allows: at most the block's rest and max_run_limit.
#include "printers/special_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace kesto::testing {
namespace {

// The contract, one byte at a time.
std::size_t plain_run_length(Encoding encoding, const std::string& text, std::size_t limit) {
  std::size_t n = 0;
  auto ends = encoding == Encoding::utf8 ? ends_run<Encoding::utf8> : ends_run<Encoding::bytes>;
  while (n < limit && !ends(text[n])) ++n;
  return n;
}

struct Kernel {
  ScanKernel kernel;
  const char* name;
};
constexpr Kernel kernels[] = {{ScanKernel::words, "words"}, {ScanKernel::sse2, "SSE2"}, {ScanKernel::avx2, "AVX2"}};
constexpr Encoding encodings[] = {Encoding::bytes, Encoding::utf8};

struct Case {
  std::string what;
  std::string text;  // the block's rest: readable is its size
  std::size_t limit;
};

// The longest limit the contract allows for a text.
std::size_t whole(const std::string& text) { return std::min(text.size(), max_run_limit); }

// Runs one case through one kernel; the text sits at the very end of its
// allocation and the destination has the slack and a guard after it.
void check(const Kernel& k, Encoding encoding, const Case& c) {
  SCOPED_TRACE(std::string(k.name) + (encoding == Encoding::utf8 ? ", -u: " : ": ") + c.what + " in \"" +
               escaped(c.text) + "\", limit " + std::to_string(c.limit));
  const std::size_t readable = c.text.size();
  auto block = std::make_unique<char[]>(readable);
  std::copy(c.text.begin(), c.text.end(), block.get());
  constexpr char guard = '#';
  std::vector<char> dest(c.limit + copy_slack + 64, guard);
  ASSERT_LE(c.limit, whole(c.text)) << "a case outside the contract";
  std::size_t n = copy_run_with(k.kernel, encoding, dest.data(), block.get(), c.limit, readable);
  std::size_t expected = plain_run_length(encoding, c.text, c.limit);
  ASSERT_EQ(expected, n);
  EXPECT_EQ(escaped(c.text.substr(0, n)), escaped(std::string(dest.data(), n)));
  for (std::size_t i = c.limit + copy_slack; i < dest.size(); ++i) ASSERT_EQ(guard, dest[i]) << "a store at " << i;
}

void check_everywhere(const std::vector<Case>& cases) {
  for (const Kernel& k : kernels) {
    if (!scan_available(k.kernel)) continue;
    for (Encoding encoding : encodings)
      for (const Case& c : cases) check(k, encoding, c);
  }
}

std::string ordinary(std::size_t n) { return std::string(n, 'x'); }

// The bytes that end a run with or without -u, and those that end one only
// with -u (the kernels must tell them apart).
const std::string run_enders = "\t\n\f\r\b\x1b";
const std::string enders_with_u = std::string("\x00\x01\x0b\x1a\x1c\x1f\x7f\x80\xc3\xfe\xff", 11);
const std::string never_enders = " ~AZaz09\x20\x7e";

TEST(SpecialScan, AgreesWithTheByteLoopOnTheEdges) {
  std::vector<Case> cases;
  const std::string all_enders = run_enders + enders_with_u + never_enders;
  for (char c : all_enders) {
    // At every position of the first two 64-byte chunks and the window.
    for (std::size_t at = 0; at < 160; ++at) {
      std::string text = ordinary(300);
      text[at] = c;
      cases.push_back({"one byte at " + std::to_string(at), text, whole(text)});
    }
    // At the block's end, for every block length up to past the window.
    for (std::size_t size = 1; size <= 200; ++size) {
      std::string text = ordinary(size);
      text[size - 1] = c;
      cases.push_back({"the last byte of the block", text, whole(text)});
    }
  }
  // A block with nothing to end a run, of every length up to past the window.
  for (std::size_t size = 1; size <= 300; ++size)
    cases.push_back({"no end in the block", ordinary(size), whole(ordinary(size))});
  // Runs longer than a chunk and the window, ended near and at the block
  // end: the limit cuts them.
  for (std::size_t run : {63, 64, 65, 95, 96, 97, 127, 128, 129, 200, 255, 256, 1000})
    for (std::size_t tail : {0, 1, 5, 31, 32, 33, 100}) {
      std::string text = ordinary(run) + "\n" + ordinary(tail);
      cases.push_back({"a run of " + std::to_string(run), text, whole(text)});
    }
  // The wrap limit at each position, before, on and past the end of the run.
  for (std::size_t limit = 0; limit <= max_run_limit; ++limit) {
    std::string text = ordinary(60) + "\t" + ordinary(149);
    cases.push_back({"a limit", text, limit});
  }
  // Two ends in a row, and an end right after another at each chunk edge.
  for (std::size_t at : {0, 15, 16, 31, 32, 63, 64, 95, 96}) {
    std::string text = ordinary(200);
    text[at] = '\n';
    text[at + 1] = '\t';
    cases.push_back({"two ends", text, whole(text)});
  }
  check_everywhere(cases);
}

TEST(SpecialScan, AgreesWithTheByteLoopOnRandomBlocks) {
  std::mt19937 random(20240611);
  std::vector<Case> cases;
  const std::string common = "abcdefgh  xyz;(){}" + run_enders;
  for (int i = 0; i < 3000; ++i) {
    std::size_t size = 1 + random() % 400;
    // From text with an end every few bytes to text with nearly none.
    unsigned ends_in = 1 + random() % 200;
    std::string text;
    for (std::size_t j = 0; j < size; ++j) {
      if (random() % ends_in != 0)
        text += static_cast<char>('!' + random() % 94);
      else if (random() % 2 == 0)
        text += common[random() % common.size()];
      else
        text += static_cast<char>(random() % 256);
    }
    cases.push_back({"random block " + std::to_string(i), text, random() % (whole(text) + 1)});
  }
  check_everywhere(cases);
}

TEST(SpecialScan, TheFastestKernelIsAvailable) { EXPECT_TRUE(scan_available(fastest_scan())); }

}  // namespace
}  // namespace kesto::testing
