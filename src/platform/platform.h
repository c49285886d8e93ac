// The operating system as kesto sees it: file search, clock, input files and
// the output device. Nothing outside src/platform touches the system itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto::platform {

/// A calendar moment as the footer stamp shows it.
struct DateTime {
  int year, month, day, hour, minute;
};

/// The system clock in seconds since 1970, or nothing when it cannot be read.
std::optional<int64_t> clock_now();
/// A moment given in seconds since 1970 as local time, or nothing when out of range.
std::optional<DateTime> local_time(int64_t seconds);
/// A moment given in seconds since 1970 as UTC, or nothing when out of range.
std::optional<DateTime> utc_time(int64_t seconds);

/// Value of an environment variable, or nullptr when it is not set.
const char* env_lookup(const char* name);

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
};

/// The regular files that a file argument names: the file itself when the
/// argument names one, else the matches of the argument as a pattern, in the
/// system's order for this platform. Empty when nothing matches.
std::vector<FoundFile> find_files(const std::string& argument);

/// An input file open for reading.
struct InputFile {
  int fd = -1;
};
std::optional<InputFile> open_input(const char* path);
/// Reads up to count bytes; 0 at end of file, negative on error.
long read_input(InputFile file, char* buffer, std::size_t count);
void close_input(InputFile file);

/// Where the job goes: a file or device, or the print spooler.
struct OutputSink {
  int fd = -1;
  long spooler = -1;  ///< process id of the spooler, when printing
  FileId id;          ///< the output file, when it is a regular file
};

/// True when an output name denotes the printer rather than a file.
bool is_printer_name(const char* name);
/// Opens an output for the job; errno tells why when it fails.
std::optional<OutputSink> open_output(const char* name);
/// Writes all bytes; false with errno set when the system refused them.
bool write_output(OutputSink& sink, const char* data, std::size_t count);

struct CloseResult {
  bool ok = true;
  std::string reason;  ///< why the close failed, for the user
};
CloseResult close_output(OutputSink& sink);

/// The text of the system's message for an errno value.
std::string error_text(int error);

}  // namespace kesto::platform
