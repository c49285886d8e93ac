// The footer stamp: file name, date and time, and page or sheet number.
#pragma once

#include <optional>
#include <string>

#include "job/job.h"
#include "platform/platform.h"

namespace kesto {

/// Writes the stamp of the half being closed, or nothing.
void print_footer(Job& job);

/// The name the stamp shows: the file name, or with index tabs the full
/// path, shortened when it is long.
std::string footer_name(const Job& job);
/// "%2d/%02d/%4d", or question marks of the same width without a clock.
std::string date_text(const std::optional<platform::DateTime>& when);
/// "%2d:%02d", or question marks of the same width without a clock.
std::string time_text(const std::optional<platform::DateTime>& when);

/// The date and time a stamp shows now: the fixed time when one was given,
/// else the clock, read for every stamp.
const StampTexts& stamp_texts(Job& job);

}  // namespace kesto
