// SPDX-License-Identifier: MIT
// A System for tests: files, standard input, outputs, clock and environment
// held in memory, with faults to order.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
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
    int read_error = EIO;                    ///< the error number of a read that fails
  };

  /// Files by path; a file argument matches a path exactly, or as a pattern
  /// in the manner of fnmatch(3), in byte order.
  std::map<std::string, File> files;
  /// Paths that are directories.
  std::set<std::string> directories;
  /// What standard input holds; unset, it cannot be read.
  std::optional<std::string> standard_input;
  /// Every read of standard input fails with this error number (EISDIR:
  /// it is a directory).
  std::optional<int> standard_input_read_error;
  /// The path of the file that standard input or standard output is, if any.
  std::string standard_input_path, standard_output_path;
  /// What each output received, by name; "-" is standard output, PRN (any
  /// case) the spooler.
  std::map<std::string, std::string> outputs;
  /// The spooler's title for its job, and the request id it answers with.
  std::string spooler_title;
  std::optional<std::string> spooler_request_id;
  /// How often the interrupts were held.
  int interrupt_holds = 0;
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
  /// The modules that can be loaded: each one's symbols by name. A module
  /// missing here is not installed.
  std::map<std::string, std::map<std::string, const void*>> modules;
  /// Modules that are there but cannot be loaded, with the system's error.
  std::map<std::string, platform::Error> refused_modules;
  /// The modules asked for, in order.
  std::vector<std::string> modules_loaded;

  /// What the spooler says of the queue asked about (by default one whose
  /// driver names PCL), and the names asked for, in order.
  platform::SpoolerQueue spooler_answer = pcl_queue();
  std::vector<std::string> queues_asked;
  /// What a queue's printer says it reads, and the addresses asked.
  platform::PrinterLanguages printer_answer;
  std::vector<std::string> printers_asked;
  /// The words lp got after the title.
  std::vector<std::string> spooler_options;
  /// Why the PDF maker cannot be had; unset, it hands on "PDF of " and the
  /// PCL it received.
  std::optional<platform::Error> pdf_maker_refusal;

  static platform::SpoolerQueue pcl_queue();

  void add_file(const std::string& path, std::string content) { files[path].content = std::move(content); }

  platform::FileSearch find_files(const std::string& argument) override;
  platform::Opened<platform::InputFile> open_input(const std::string& path) override;
  platform::Opened<platform::InputFile> open_standard_input() override;
  platform::FileId standard_input_id() override;
  platform::OutputKind output_kind(const std::string& name) override;
  platform::FileId output_file_id(const std::string& name) override;
  platform::Opened<platform::OutputSink> open_output(const std::string& name) override;
  std::unique_ptr<platform::InterruptHold> hold_interrupts() override;
  std::optional<int64_t> clock_now() override;
  std::optional<platform::DateTime> local_time(int64_t seconds) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::Opened<platform::Module> load_module(const std::string& name) override;
  platform::SpoolerQueue spooler_queue(const std::string& name) override;
  platform::PrinterLanguages printer_languages(const std::string& device_uri) override;
  platform::Opened<platform::OutputSink> open_pdf_maker(std::unique_ptr<platform::OutputSink> destination) override;

 private:
  platform::FileId id_of(const std::string& path) const;
};

/// A clock that shows start, then steps by step seconds at every reading.
std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step);

}  // namespace kesto::testing
