// SPDX-License-Identifier: MIT
// Option values that cannot work are refused, as an illegal letter is,
// before the output opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/settings.h"
#include "job/job.h"
#include "job/kesto_options.h"
#include "options/parse_options.h"

namespace kesto {

/// The print lengths that give the layout the options promise: a line of
/// text above the stamp (with -x, a line of text), and the stamp and the
/// divider on the paper.
struct PrintLengthRange {
  int16_t least;
  int16_t most;
};
PrintLengthRange print_length_range(const Settings& settings);

/// Why the options cannot work, for a number that did not fit in 16 bits
/// (where the parse stopped), a tab spacing of 0, a print length or a first
/// tab place out of its range, an output or a queue without a name, a
/// language that is no route, a number of copies out of its range and a
/// range of sheets that names none: a message line that names the option,
/// its valid values and whether KESTO gave it. Nothing when they can work,
/// or when the parse failed otherwise. parse is the last parse run: the
/// command line's, unless KESTO's stopped it.
std::optional<std::string> refusal(const Job& job, const OptionTable& table, const ParseResult& parse);

}  // namespace kesto
