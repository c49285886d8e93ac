// The job kesto must write, worked out the plainest way: one byte at a
// time, straight from the rules of the layout, with no buffers, no fast
// paths and none of kesto's own code. Tests and the whole-job fuzz target
// compare the real program with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"

namespace kesto::testing {

/// A file as the job meets it, in the order it is printed.
struct ReferenceFile {
  std::string full_path;
  std::string file_name;
  std::string content;                      ///< raw bytes, as on disk
  bool opens = true;                        ///< false: it cannot be opened
  std::optional<std::size_t> fails_after{};  ///< reading fails past this many bytes
};

/// The date and time texts of the next stamp written, as "%2d/%02d/%4d"
/// and "%2d:%02d".
struct ReferenceStamp {
  std::string date, time;
};

/// The whole job for the option values (as the options set them, before
/// anything is derived) and the files.
std::string reference_job(const Settings& options, const std::vector<ReferenceFile>& files,
                          const std::function<ReferenceStamp()>& next_stamp);

/// The stamp texts of a moment in seconds since 1970, in UTC.
ReferenceStamp reference_stamp(int64_t seconds);

}  // namespace kesto::testing
