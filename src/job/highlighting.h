// SPDX-License-Identifier: MIT
// -e in the driver: the module loaded once a job, before anything is
// written; the list of languages (-e?); the note on a file printed plain.
#pragma once

#include <optional>
#include <string>

#include "job/job.h"
#include "printers/highlighter.h"

namespace kesto {

/// -e? asks for the languages rather than a listing.
bool lists_languages(const Settings& settings);

/// With -e, loads the highlighter into the job; the refusal (the reason
/// behind "kesto: ") when it
/// cannot be had (the module or its library missing, a language it does
/// not know). Nothing without -e.
std::optional<std::string> load_highlighter(Job& job);

/// The language names, one a line, on the messages stream.
void print_languages(Job& job);

/// Why a file printed with -e did not come out in its language, for a
/// note; nothing when it did, or when it held nothing.
std::optional<std::string> plain_reason(FileHighlight how);

}  // namespace kesto
