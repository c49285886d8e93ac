// SPDX-License-Identifier: MIT
// The operating system as kesto sees it: file search, input files and
// standard input, the output, the clock, the environment and the signals
// that end a run. Only src/platform touches the system itself; everything
// else gets a System and asks it. Tests hand in a fake one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto::platform {

/// Why the system refused something: its error number and its message.
struct Error {
  int code = 0;
  std::string text;
};

/// A calendar moment as the footer stamp shows it.
struct DateTime {
  int year, month, day, hour, minute;
};

/// One file, whatever path leads to it; all zero when the system does not say.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
};
inline bool same_file(FileId a, FileId b) { return a.inode != 0 && a.device == b.device && a.inode == b.inode; }

struct FoundFile {
  std::string full_path;  ///< the path as the search yields it
  std::string file_name;  ///< the name alone, without its directory
  FileId id;
  bool matched = false;   ///< the argument matched it as a pattern, rather than naming it
};

/// Why a file argument gave no file.
struct NotFound {
  enum Why {
    directory,    ///< it names a directory
    not_regular,  ///< it names something that cannot be read as a file, such as a socket
    no_match,     ///< a pattern that matches no regular file
    system_error,  ///< the system's answer about the name, in error
  } why = system_error;
  Error error;
};

/// What a file argument names or matches: the files, or why there are none.
struct FileSearch {
  std::vector<FoundFile> files;
  NotFound not_found;  ///< when files is empty
};

/// What one read delivered: a count of 0 is the end of the file.
struct ReadResult {
  std::size_t count = 0;
  std::optional<Error> error;
};

/// An input file open for reading, raw bytes as the file holds them.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual ReadResult read(char* buffer, std::size_t count) = 0;
};

/// Where the job goes: a file, a device or the print spooler.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  /// Writes all bytes, or says why not.
  virtual std::optional<Error> write(const char* data, std::size_t count) = 0;
  /// Closes the output (and waits for the spooler); the reason on failure.
  virtual std::optional<std::string> close() = 0;
  /// The title the job gets in the print spooler's queue; other outputs
  /// have none.
  virtual void set_title(const std::string& /*title*/) {}
  /// The spooler's name for the job, once close has handed it over.
  virtual std::optional<std::string> request_id() const { return std::nullopt; }
};

/// Where an output name sends the job.
enum class OutputKind {
  file,             ///< a file or a device, opened by its name
  standard_output,  ///< "-", or a name for the file that standard output already is
  spooler,          ///< the print spooler, which gets the job once it is whole
};

/// While it lives, the signals that ask a run to end (interrupt, terminate,
/// hang-up) wait; when it goes, one that came meanwhile ends the process
/// as it would have at once.
class InterruptHold {
 public:
  virtual ~InterruptHold() = default;
};

/// One of kesto's own loadable modules, which an option that needs a
/// library of its own loads (highlighting, glyphs): kesto without that
/// option never loads one, so it needs no more than the C and C++ runtime.
class Module {
 public:
  virtual ~Module() = default;
  /// The address of one of its exported C symbols, or null.
  virtual const void* symbol(const std::string& name) = 0;
};

/// An opened file, or the reason it could not be opened.
template <class File>
struct Opened {
  std::unique_ptr<File> file;
  Error error;
};

class System {
 public:
  virtual ~System() = default;
  /// The files that a file argument names: the file itself when the
  /// argument names one that can be read (a regular file, a FIFO, a
  /// device), else the regular files that match it as a pattern, in this
  /// system's order; or why there are none.
  virtual FileSearch find_files(const std::string& argument) = 0;
  virtual Opened<InputFile> open_input(const std::string& path) = 0;
  /// Standard input, read as raw bytes like any input file.
  virtual Opened<InputFile> open_standard_input() = 0;
  /// Standard input's identity, when it is a regular file.
  virtual FileId standard_input_id() = 0;
  virtual OutputKind output_kind(const std::string& name) = 0;
  /// The regular file that an output name would write into, when it exists
  /// already; all zero otherwise.
  virtual FileId output_file_id(const std::string& name) = 0;
  virtual Opened<OutputSink> open_output(const std::string& name) = 0;
  /// Holds off the signals that end a run until the result goes.
  virtual std::unique_ptr<InterruptHold> hold_interrupts() = 0;
  /// The clock in seconds since 1970, or nothing when it cannot be read.
  virtual std::optional<int64_t> clock_now() = 0;
  /// A moment as local time, or nothing when the system cannot show it.
  virtual std::optional<DateTime> local_time(int64_t seconds) = 0;
  /// An environment variable's value, or nothing when it is not set.
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  /// The module kesto-NAME from where this kesto keeps its modules (beside
  /// the program in a build tree, lib/kesto under its installation prefix),
  /// or why it cannot be loaded: ENOENT when it is not installed.
  virtual Opened<Module> load_module(const std::string& name) = 0;
};

/// The operating system this program was built for.
System& real_system();

}  // namespace kesto::platform
