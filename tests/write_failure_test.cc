// SPDX-License-Identifier: MIT
// The first failed write ends the job: the printers stop reading an input
// that never ends, and the driver prints no further file and says why once.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/output_stream.h"
#include "job/derive_settings.h"
#include "printers/screen_printer.h"
#include "printers/text_printer.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// An input that never ends: the same line over and over. It stops only past
// give_up bytes, so that a printer that reads on fails the test, not hangs.
class EndlessInput final : public platform::InputFile {
 public:
  static constexpr std::size_t give_up = std::size_t{64} << 20;
  explicit EndlessInput(std::size_t& read) : read_(read) {}
  platform::ReadResult read(char* buffer, std::size_t count) override {
    if (read_ >= give_up) return {0, std::nullopt};
    static const std::string line = "\tcaf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 and a line that wraps " + std::string(70, 'w') + "\n";
    for (std::size_t i = 0; i < count; ++i) buffer[i] = line[(read_ + i) % line.size()];
    read_ += count;
    return {count, std::nullopt};
  }

 private:
  std::size_t& read_;
};

// Takes the writes before the one numbered fail_at (from 0), and refuses
// that one and every later one.
class FailingSink final : public platform::OutputSink {
 public:
  explicit FailingSink(std::size_t fail_at) : fail_at_(fail_at) {}
  std::optional<platform::Error> write(const char*, std::size_t count) override {
    if (writes_++ < fail_at_) {
      written += count;
      return std::nullopt;
    }
    return platform::Error{ENOSPC, "No space left on device"};
  }
  std::optional<std::string> close() override { return std::nullopt; }
  std::size_t written = 0;

 private:
  std::size_t fail_at_;
  std::size_t writes_ = 0;
};

TEST(WriteFailure, APrinterReadsAnEndlessInputNoFurtherThanTheFailedWrite) {
  struct {
    const char* what;
    bool screen, utf8, numbered;
    std::size_t fail_at;
  } cases[] = {
      {"text, the first write", false, false, false, 0},
      {"text, a write of the stream itself", false, false, false, 2},
      {"text, a write of the writer's thread", false, false, false, 7},
      {"-u text, a write of the writer's thread", false, true, false, 7},
      {"-l text, the first write", false, false, true, 0},
      {"screens, the first write", true, false, false, 0},
      {"screens, a write of the writer's thread", true, true, false, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings;
    settings.screen_mode = c.screen;
    settings.utf8 = c.utf8;
    settings.line_numbers = c.numbered;
    derive_settings(settings);
    FakeSystem system;
    StampClock clock(system);
    FailingSink sink(c.fail_at);
    OutputStream out;
    open_stream(out, sink);
    Layout layout(settings, out, clock);
    std::size_t read = 0;
    TextInput input(std::make_unique<EndlessInput>(read));
    if (c.screen)
      print_screen_file(layout, {"endless", "endless"}, input, nullptr);
    else
      print_text_file(layout, {"endless", "endless"}, input);
    flush(out);
    EXPECT_TRUE(out.error);
    // A listing's job is longer than its text: the printer stopped within
    // a few blocks of the failure, not at the input's end.
    EXPECT_LT(read, sink.written + 4 * piece_size);
  }
}

// Through the driver, on this machine's own devices.
TEST(WriteFailure, TheJobEndsWithTheFirstFailedWriteAndSaysSoOnce) {
  if (access("/dev/full", W_OK) != 0 || access("/dev/zero", R_OK) != 0) GTEST_SKIP() << "no /dev/full or /dev/zero";
  ScopedEnv no_environment_options{"KESTO", nullptr};
  for (std::vector<std::string> words : {std::vector<std::string>{}, {"-s"}, {"-u"}, {"-l"}}) {
    SCOPED_TRACE(words.empty() ? "text" : words[0]);
    words.insert(words.end(), {"-o/dev/full", "/dev/zero", "/dev/zero"});
    RunResult run = run_kesto(words, true);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "kesto: error writing to /dev/full: No space left on device\n");
    EXPECT_EQ(run.out, std::string(banner) + "Now printing file: /dev/zero\n");
  }
}

}  // namespace
}  // namespace kesto::testing
