// A System for tests: files, outputs, clock and environment held in memory,
// with faults to order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace kesto::testing {

/// An output that keeps what it receives.
class MemorySink final : public platform::OutputSink {
 public:
  explicit MemorySink(std::string& bytes) : bytes_(bytes) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    bytes_.append(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override { return std::nullopt; }

 private:
  std::string& bytes_;
};

class FakeSystem final : public platform::System {
 public:
  struct File {
    std::string content;
    std::optional<std::size_t> fails_after;  ///< a read past this many bytes fails
    std::optional<int> refuses_opening;      ///< the error number opening gives
  };

  /// Files by path; a file argument matches a path exactly, or as a pattern
  /// in the manner of fnmatch(3), in byte order.
  std::map<std::string, File> files;
  /// What each output received, by name.
  std::map<std::string, std::string> outputs;
  /// Output names that cannot be opened, with the error number.
  std::map<std::string, int> refused_outputs;
  /// Environment variables.
  std::map<std::string, std::string> environment_values;
  /// Each reading of the clock; unset: 7 March 2024, 9:05:00 UTC.
  std::function<std::optional<int64_t>()> clock = [] { return int64_t{1709802300}; };
  /// Local time is UTC shifted by this many seconds.
  int64_t local_offset = 0;
  /// How often the clock was read.
  int clock_readings = 0;

  void add_file(const std::string& path, std::string content) { files[path].content = std::move(content); }

  std::vector<platform::FoundFile> find_files(const std::string& argument) override;
  platform::Opened<platform::InputFile> open_input(const std::string& path) override;
  platform::Opened<platform::OutputSink> open_output(const std::string& name) override;
  std::optional<int64_t> clock_now() override;
  std::optional<platform::DateTime> local_time(int64_t seconds) override;
  std::optional<std::string> environment(const std::string& name) override;
};

/// A clock that shows start, then steps by step seconds at every reading.
std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step);

}  // namespace kesto::testing
