// SPDX-License-Identifier: MIT
// The operating system as kesto sees it: file search, input files and
// standard input, the output and the print spooler's queues, the clock, the
// environment and the signals that end a run. Only src/platform touches the system itself; everything
// else gets a System and asks it. Tests hand in a fake one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

/// The files of one file argument, found one at a time: a pattern that
/// matches any number of files takes no more memory than one that matches
/// a few.
class FileCursor {
 public:
  virtual ~FileCursor() = default;
  /// The next file, or nothing once there is none left.
  virtual std::optional<FoundFile> next() = 0;
  /// Why the argument gave no file at all, once next gave nothing.
  virtual NotFound not_found() const = 0;
  /// The argument is matched as a pattern, its files not found yet: every
  /// one that next gives is a match.
  virtual bool matching() const { return false; }
};

/// A cursor over files found all at once.
class ListedFiles final : public FileCursor {
 public:
  explicit ListedFiles(FileSearch search) : search_(std::move(search)) {}
  std::optional<FoundFile> next() override {
    if (taken_ == search_.files.size()) return std::nullopt;
    return std::move(search_.files[taken_++]);
  }
  NotFound not_found() const override { return search_.not_found; }

 private:
  FileSearch search_;
  std::size_t taken_ = 0;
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
  /// The file it reads, when that is a regular file; all zero otherwise.
  virtual FileId identity() const { return {}; }
  /// The size of a regular file opened by its name, as it is now; nothing
  /// for anything else (a FIFO, a device, standard input), whose reads may
  /// wait on a person.
  virtual std::optional<uint64_t> regular_file_size() const { return std::nullopt; }
};

/// A signal that asked the run to end while the job was handed to the
/// spooler, and how far the handover had come.
struct Interruption {
  int signal = 0;
  enum Handover {
    not_begun,  ///< lp had read none of the job: nothing will print
    part_read,  ///< lp was cut short with a part of the job read: the spooler may print that part
    all_read,   ///< lp was cut short with all of it read: the spooler may have the job
    accepted,   ///< lp finished: the spooler has the job
  } handover = not_begun;
};

/// Where the job goes: a file, a device, standard output or the print
/// spooler.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  /// Writes all bytes, or says why not.
  virtual std::optional<Error> write(const char* data, std::size_t count) = 0;
  /// Ends the output: a file takes its name once the whole job was written,
  /// the spooler gets the job; the reason on failure. After a failed write
  /// the job is dropped, and a file keeps what it held before.
  virtual std::optional<std::string> close() = 0;
  /// The title the job gets in the print spooler's queue; other outputs
  /// have none.
  virtual void set_title(const std::string& /*title*/) {}
  /// The spooler's name for the job, once close has handed it over.
  virtual std::optional<std::string> request_id() const { return std::nullopt; }
  /// The words lp gets after the title: the queue and the job's options
  /// ("-o raw" unless set); other outputs have none.
  virtual void set_spooler_options(const std::vector<std::string>& /*options*/) {}
  /// The regular file the job is written into, all zero for a device or a
  /// pipe: no input may be that file.
  virtual FileId identity() const { return {}; }
  /// The signal that asked the run to end while close handed the job over.
  virtual std::optional<Interruption> interrupted() const { return std::nullopt; }
  /// When the output is a pipe, asks the system to let it hold up to bytes,
  /// as far as the system allows, so that a job goes through in fewer
  /// turns of the reader; returns what the pipe holds then. Nothing for
  /// any other output, which is left as it is.
  virtual std::optional<std::size_t> widen_pipe(std::size_t /*bytes*/) { return std::nullopt; }
};

/// Where an output name sends the job.
enum class OutputKind {
  file,             ///< a file or a device, opened by its name
  standard_output,  ///< "-", or a name for the file that standard output already is
  spooler,          ///< the print spooler, which gets the job once it is whole
};

/// The directory where the spooler's job waits until it is whole.
struct TemporaryPlace {
  std::string directory;
  bool from_tmpdir = false;  ///< TMPDIR named it; else it is the default
};

/// Why an output could not be opened.
struct OutputFailure {
  enum Why {
    cannot_open,           ///< the named output cannot be opened or made
    no_spooler,            ///< there is no print spooler (lp) to run
    spooler_not_runnable,  ///< lp is there but cannot be run
    temporary_file,        ///< the spooler's job has no temporary file in place
  } why = cannot_open;
  Error error;
  TemporaryPlace place;  ///< for temporary_file
};

/// How one run of the print spooler's program (lp) ended.
struct SpoolerRun {
  enum End {
    exited,       ///< number is its exit status
    killed,       ///< number is the signal that ended it
    cut_short,    ///< a signal asked the run to end, and lp did not finish in time
    not_started,  ///< error says why
    not_awaited,  ///< waiting for it failed; error says why
  } end = exited;
  int number = 0;
  /// The signal that asked the run to end while lp ran, or 0. lp is given a
  /// moment to finish then, and cut short when it does not.
  int interrupted_by = 0;
  std::string answer;       ///< what lp wrote to its standard output
  uint64_t bytes_read = 0;  ///< how far lp read the job
  uint64_t job_size = 0;    ///< of the job it was given
  Error error;
};

/// The print spooler as the system runs it: a temporary file that holds the
/// job until it is whole, and lp, run once with that file as its standard
/// input. The file has no name, so the job goes with the process, whatever
/// ends it, and no input can be it. The logic around it (the title, when lp
/// may start, what its end means) is the caller's.
class SpoolerProcess {
 public:
  virtual ~SpoolerProcess() = default;
  /// Appends to the job's file.
  virtual std::optional<Error> write(const char* data, std::size_t count) = 0;
  virtual const TemporaryPlace& place() const = 0;
  /// A signal that asks the run to end and is held (System::hold_interrupts)
  /// since it came: lp must not start then.
  virtual std::optional<int> pending_signal() = 0;
  /// Runs lp with these arguments (lp's own name not among them) on the
  /// whole job, and waits until it ends. lp ignores the signals sent to a
  /// whole process group, so that a signal never cuts it short by itself
  /// (CUPS would print the part of the job it had). A signal that asks the
  /// run to end gives lp half a second to finish, then ends it; the signal
  /// stays held, so it ends the run once the hold goes.
  virtual SpoolerRun run(const std::vector<std::string>& arguments) = 0;
};

/// While it lives, the signals that ask a run to end (interrupt, terminate,
/// hang-up, quit and the like) wait; when it goes, one that came meanwhile
/// ends the process as it would have at once.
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
template <class File, class Why = Error>
struct Opened {
  std::unique_ptr<File> file;
  Why error;
};

class System {
 public:
  virtual ~System() = default;
  /// The files that a file argument names: the file itself when the
  /// argument names one that can be read (a regular file, a FIFO, a
  /// device), else the regular files that match it as a pattern, in this
  /// system's order; or why there are none.
  virtual std::unique_ptr<FileCursor> search_files(const std::string& argument) = 0;
  /// All that search_files finds, at once.
  FileSearch find_files(const std::string& argument) {
    std::unique_ptr<FileCursor> cursor = search_files(argument);
    FileSearch search;
    while (std::optional<FoundFile> file = cursor->next()) search.files.push_back(std::move(*file));
    if (search.files.empty()) search.not_found = cursor->not_found();
    return search;
  }
  virtual Opened<InputFile> open_input(const std::string& path) = 0;
  /// Standard input, read as raw bytes like any input file.
  virtual Opened<InputFile> open_standard_input() = 0;
  /// Standard input's identity, when it is a regular file.
  virtual FileId standard_input_id() = 0;
  virtual OutputKind output_kind(const std::string& name) = 0;
  /// The regular file that an output name would write into, when it exists
  /// already; all zero otherwise.
  virtual FileId output_file_id(const std::string& name) = 0;
  /// A file or a device, or standard output, by its name (the spooler is
  /// open_spooler). A regular file is written beside its name and takes its
  /// place when the job is whole; anything else is written as it stands.
  virtual Opened<OutputSink, OutputFailure> open_output(const std::string& name) = 0;
  /// The print spooler, found and ready to take a job.
  virtual Opened<SpoolerProcess, OutputFailure> open_spooler() = 0;
  /// Whether standard output is a terminal.
  virtual bool standard_output_is_terminal() = 0;
  /// The error number of the first write to standard output that failed,
  /// once prepare_standard_streams has made it the messages' stream; 0 when
  /// none failed, or nothing knows.
  virtual int standard_output_error() { return 0; }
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

/// Starts a helper thread (the reader's, the writer's) that the signals
/// which end a run never reach: they always find the listing's thread,
/// which holds them off while it makes, renames or hands over the output,
/// so that no signal finds the output half made on another thread. Throws
/// std::system_error when the system will start no thread.
std::thread start_helper_thread(std::function<void()> body);

/// Makes the process's standard streams safe to use, before anything else:
/// descriptors 0, 1 and 2 that are closed are opened on the null device, so
/// that no file the run opens can take their place; standard output is
/// written line by line, so that what was said stays said whatever ends the
/// run; and a reader that goes away makes a write fail instead of ending
/// the process.
void prepare_standard_streams();

}  // namespace kesto::platform
