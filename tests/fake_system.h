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

/// Faults to order on the fake's outputs, in the manner of a file system
/// that fails its N-th call: the N-th call of a kind, counted from 1 over
/// every output of the run, fails; 0 fails none. A write fails with ENOSPC,
/// a close with EIO, a handover to the spooler with EAGAIN (lp cannot be
/// started).
struct OutputFaults {
  int write = 0;
  int close = 0;
  int hand_over = 0;
};

/// The calls of each kind made so far.
struct OutputCalls {
  int writes = 0;
  int closes = 0;
  int hand_overs = 0;
};

/// The print spooler's stand-in: how lp behaves when it runs, and what it
/// was given.
struct FakeSpooler {
  /// open_spooler fails with this.
  std::optional<platform::OutputFailure> refusal;
  /// A held signal that waits when lp would start.
  std::optional<int> pending_signal;
  /// A signal that comes while lp runs: lp is cut short then, unless it
  /// finishes in its moment of grace.
  std::optional<int> signal_during;
  bool finishes_after_signal = false;
  /// What lp says on its standard output.
  std::string answer = "request id is laser-42 (1 file(s))\n";
  /// lp stops reading the job after this many bytes; unset, it reads all.
  std::optional<std::size_t> reads;
  int exit_status = 0;
  std::optional<int> killed_by;  ///< the signal that ends lp, if one does
  /// The arguments of every run of lp, and the bytes it read in the last.
  std::vector<std::vector<std::string>> runs;
  std::string received;
};

class FakeSystem final : public platform::System {
 public:
  struct File {
    std::string content;
    std::optional<std::size_t> fails_after;  ///< a read past this many bytes fails
    std::optional<int> refuses_opening;      ///< the error number opening gives
    int read_error = EIO;                    ///< what the failing read gives
    /// Its identity; unset, one of its own, from its place among files.
    std::optional<platform::FileId> id;
    bool vanishes = false;  ///< found, but gone when it is opened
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
  /// The path of the file that standard output or standard input is, if any.
  std::string standard_input_path, standard_output_path;
  bool standard_output_terminal = false;
  /// What each output holds, by name; "-" is standard output. A file output
  /// takes what the job wrote only when it closes after no failure, as the
  /// real one takes its name; standard output is written as it goes.
  std::map<std::string, std::string> outputs;
  /// The identity of the new file an output name is written into; unset,
  /// it has none that an input could share.
  std::map<std::string, platform::FileId> output_ids;
  OutputFaults faults;
  OutputCalls calls;
  /// The size each output asked its pipe for (the fake's outputs are none).
  std::vector<std::size_t> pipe_widenings;
  FakeSpooler spooler;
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
  /// The modules asked for, in order.
  std::vector<std::string> modules_loaded;
  /// Modules that are there but cannot be loaded, with the reason.
  std::map<std::string, platform::Error> refused_modules;
  /// What the spooler says of the queue asked about (by default one whose
  /// printer reads PCL), and the queues asked.
  platform::SpoolerQueue spooler_answer = pcl_queue();
  std::vector<std::string> queues_asked;
  /// What a queue's printer says it reads, and the addresses asked.
  platform::PrinterLanguages printer_answer;
  std::vector<std::string> printers_asked;
  /// The PDF maker cannot be had, for this reason.
  std::optional<platform::Error> pdf_maker_refusal;

  /// A queue whose printer reads PCL, as its driver's device ID says.
  static platform::SpoolerQueue pcl_queue();

  void add_file(const std::string& path, std::string content) { files[path].content = std::move(content); }
  /// The identity of a file of files, all zero for any other path.
  platform::FileId file_id(const std::string& path) const;

  std::unique_ptr<platform::FileCursor> search_files(const std::string& argument) override;
  /// How often an argument was searched.
  int searches = 0;
  /// Called at each search, so that a test can change the files between
  /// the searches of a run.
  std::function<void(FakeSystem&)> on_search;
  platform::Opened<platform::InputFile> open_input(const std::string& path) override;
  platform::Opened<platform::InputFile> open_standard_input() override;
  platform::FileId standard_input_id() override;
  platform::OutputKind output_kind(const std::string& name) override;
  platform::FileId output_file_id(const std::string& name) override;
  platform::Opened<platform::OutputSink, platform::OutputFailure> open_output(const std::string& name) override;
  platform::Opened<platform::SpoolerProcess, platform::OutputFailure> open_spooler() override;
  bool standard_output_is_terminal() override { return standard_output_terminal; }
  std::unique_ptr<platform::InterruptHold> hold_interrupts() override;
  std::optional<int64_t> clock_now() override;
  std::optional<platform::DateTime> local_time(int64_t seconds) override;
  std::optional<std::string> environment(const std::string& name) override;
  platform::Opened<platform::Module> load_module(const std::string& name) override;
  platform::SpoolerQueue spooler_queue(const std::string& name) override;
  platform::PrinterLanguages printer_languages(const std::string& device_uri) override;
  platform::Opened<platform::OutputSink> open_pdf_maker(std::unique_ptr<platform::OutputSink> destination) override;
 private:
  platform::FileSearch listed_files(const std::string& argument);
};

/// A clock that shows start, then steps by step seconds at every reading.
std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step);

}  // namespace kesto::testing
