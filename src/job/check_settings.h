// Option values that cannot work are refused, as an illegal letter is,
// before the output opens.
#pragma once

#include <cstdint>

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

/// Reports a number that did not fit in 16 bits (where the parse stopped),
/// a print length out of its range and an output without a name: a message
/// that names the option, its valid values and whether KESTO gave it, then
/// the usage listing. True when it refused; other parse failures are left
/// to the caller. parse is the last parse run: the command line's, unless
/// KESTO's stopped it.
bool refuse_settings(const Job& job, const OptionTable& table, const ParseResult& parse);

}  // namespace kesto
