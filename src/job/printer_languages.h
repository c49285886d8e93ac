// SPDX-License-Identifier: MIT
// Whether a queue's printer reads PCL 5, from what the spooler and the
// printer say: the IEEE 1284 device ID of the queue's driver, and a
// network printer's own list of document formats and device ID.
#pragma once

#include <optional>
#include <string>

#include "platform/system.h"

namespace kesto {

struct LanguageVerdict {
  enum Kind {
    reads_pcl,
    reads_no_pcl,
    cannot_tell,
    unreachable,  ///< the printer had to be asked and did not answer
  } kind = cannot_tell;
  /// What the answer was, in words: for cannot_tell, what the queue does
  /// ("does not say what its printer reads").
  std::string why;
};

/// Whether the command set (CMD:) of an IEEE 1284 device ID names a
/// language that reads PCL 5 jobs; nothing when the ID names no command set.
std::optional<bool> command_set_reads_pcl5(const std::string& device_id);

/// The verdict on a queue the spooler knows, asking its printer where the
/// queue's driver does not say.
LanguageVerdict queue_languages(platform::System& system, const platform::SpoolerQueue& queue);

}  // namespace kesto
