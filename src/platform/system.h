// SPDX-License-Identifier: MIT
// The operating system as kesto sees it: file search, input files and
// standard input, the output and the print spooler's queues, the clock, the
// environment and the signals that end a run. Only src/platform touches the system itself; everything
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
  /// The words lp gets after the title: the queue and the job's options
  /// ("-o raw" unless set); other outputs have none.
  virtual void set_spooler_options(const std::vector<std::string>& /*options*/) {}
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

/// What the print spooler says of one of its queues.
struct SpoolerQueue {
  enum Answer {
    known,             ///< the queue is there; the fields below hold what the spooler said of it
    not_asked,         ///< this program cannot ask the spooler (why says so)
    no_scheduler,      ///< the spooler's scheduler does not answer
    no_such_queue,     ///< the spooler has no queue of that name
    no_default_queue,  ///< no queue named, and none chosen as the default
  } answer = not_asked;
  std::string name;  ///< the queue asked about: the one named, or the default
  std::string why;   ///< for every answer but known, in words
  bool accepting_jobs = true;
  bool stopped = false;
  std::string state_message;  ///< why it is stopped or refuses jobs, when the spooler says
  std::string make_and_model;
  std::string device_uri;
  /// The IEEE 1284 device ID that its driver names (MFG:...;CMD:...;), or empty.
  std::string device_id;
  bool raw = false;  ///< a queue without a driver, which passes every job on unchanged
  /// The job options it offers; empty where it does not say.
  std::vector<std::string> sides, media, media_sources;
};

/// What a printer on the network says it reads, asked at its own address.
struct PrinterLanguages {
  enum Answer {
    answered,
    cannot_ask,   ///< an address of a kind that cannot be asked (usb, socket, a file...)
    unreachable,  ///< it did not answer (why says so)
  } answer = cannot_ask;
  std::string why;
  std::vector<std::string> formats;  ///< the document formats it takes (MIME types)
  std::string device_id;             ///< its IEEE 1284 device ID, or empty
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
  /// What the print spooler says of a queue; an empty name asks for the
  /// one lp would choose (LPDEST, PRINTER, lpoptions -d, the default).
  virtual SpoolerQueue spooler_queue(const std::string& name) = 0;
  /// What the printer at a queue's device address says it reads.
  virtual PrinterLanguages printer_languages(const std::string& device_uri) = 0;
  /// A sink that makes the PCL job it receives into a PDF of the same
  /// sheets (kesto-preview, beside this program or on PATH) and hands that
  /// to destination when it closes; ENOENT when kesto-preview is not
  /// installed, another error when it cannot make PDF.
  virtual Opened<OutputSink> open_pdf_maker(std::unique_ptr<OutputSink> destination) = 0;
};

/// The operating system this program was built for.
System& real_system();

}  // namespace kesto::platform
