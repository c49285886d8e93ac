// SPDX-License-Identifier: MIT
// The refusals: each names the option as it was given, says what it may
// be, and says when the value came from KESTO.
#include "job/check_settings.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "base/pcl.h"
#include "job/derive_settings.h"
#include "job/sheet_numbers.h"
#include "job/print_route.h"

namespace kesto {
namespace {

// A line is 5.6/48 inch, 35 dots; row 0's baseline lies 3/4 of a line
// below the top margin. The lowest thing a half makes is half a line below
// the stamp's row: the divider ends with a half-line feed there, and a
// printer ejects the page when a line feed passes its bottom edge. Counted
// in quarter lines so that it stays whole.
bool lands_on_paper(const Settings& settings, int16_t print_length) {
  Settings trial = settings;
  trial.print_length = print_length;
  // With index tabs on A4 the text stands higher: what fits without them
  // fits with them, and the lengths that fit stay the same.
  trial.tab_start = -1;
  // The printer takes a negative top margin as its magnitude.
  int top_margin = std::abs(derive_settings(trial));
  int quarter_lines = 4 * top_margin + 3 + 4 * print_length + 2;
  int paper = settings.a4_paper ? a4_length : letter_length;
  return 35 * quarter_lines <= 4 * paper;
}

const char* mode_words(const Settings& s) {
  if (s.screen_mode && s.no_stamp) return " with -s and -x";
  if (s.screen_mode) return " with -s";
  if (s.no_stamp) return " with -x";
  return "";
}

bool points_into(const std::string& text, const char* p) {
  return std::greater_equal<const char*>()(p, text.data()) &&
         std::less_equal<const char*>()(p, text.data() + text.size());
}

// A value the command line did not set came from KESTO: the defaults are
// never refused.
bool from_kesto(char letter, const OptionTable& table, const ParseResult& parse) {
  auto row = static_cast<std::size_t>(find_option(letter, table.data(), option_count) - table.data());
  return row >= parse.applied.size() || !parse.applied[row];
}

const char* origin(bool from_kesto) { return from_kesto ? " (from KESTO)" : ""; }

std::string number_refusal(const Job& job, const ParseResult& parse) {
  std::string option(parse.out_of_range);
  return "kesto: -" + option + origin(points_into(job.environment_options, parse.out_of_range.data())) +
         ": the number does not fit in 16 bits (-32768 to 32767)";
}

// Tab stops are multiples of the spacing; 0 has none.
std::optional<std::string> tab_size_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  if (job.settings.tab_size != 0) return std::nullopt;
  return std::string("kesto: -t0") + origin(from_kesto('t', table, parse)) +
         ": the spacing of tab stops must be a whole number other than 0 (a negative spacing counts as its magnitude)";
}

// In IBM mode the print length is fixed and -p has no effect.
std::optional<std::string> print_length_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const Settings& s = job.settings;
  if (s.ibm_mode) return std::nullopt;
  PrintLengthRange range = print_length_range(s);
  if (s.print_length >= range.least && s.print_length <= range.most) return std::nullopt;
  return "kesto: -p" + std::to_string(s.print_length) + origin(from_kesto('p', table, parse)) +
         ": the print length must be " + std::to_string(range.least) + " to " + std::to_string(range.most) +
         " lines" + mode_words(s) + (s.a4_paper ? " on A4 paper (-a)" : " on letter paper");
}

// The tab's places are 1 to 6 and 0 the first one too; -1, the default,
// turns tabs off again. In IBM mode there are no tabs.
std::optional<std::string> tab_start_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const Settings& s = job.settings;
  if (s.ibm_mode || (s.tab_start >= -1 && s.tab_start <= 6)) return std::nullopt;
  return "kesto: -m" + std::to_string(s.tab_start) + origin(from_kesto('m', table, parse)) +
         ": the first tab's place must be 0 to 6, or -1 for no tabs";
}

std::optional<std::string> output_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  if (job.settings.output_name[0] != '\0') return std::nullopt;
  return std::string("kesto: -o") + origin(from_kesto('o', table, parse)) +
         ": the output needs a name: a file, a device, or PRN for the printer";
}

// Copies are the printer's: the number goes in the job's header.
constexpr int most_copies = 999;
std::optional<std::string> copies_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  int16_t copies = job.settings.copies;
  if (copies >= 1 && copies <= most_copies) return std::nullopt;
  return "kesto: -k" + std::to_string(copies) + origin(from_kesto('k', table, parse)) +
         ": the number of copies must be 1 to " + std::to_string(most_copies);
}

std::optional<std::string> sheet_range_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const char* range = job.settings.sheet_range;
  if (read_sheet_numbers(range)) return std::nullopt;
  return std::string("kesto: -r") + range + origin(from_kesto('r', table, parse)) +
         ": the sheets must be FIRST, FIRST- or FIRST-LAST, numbers from 1 to " +
         std::to_string(highest_sheet_number) + " with FIRST no more than LAST";
}

// -f names the language the spooler's job goes in.
std::optional<std::string> route_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const char* route = job.settings.route_name;
  if (route == nullptr || forced_route(route)) return std::nullopt;
  return std::string("kesto: -f") + route + origin(from_kesto('f', table, parse)) +
         ": the language must be pcl or pdf (in any case)";
}

std::optional<std::string> queue_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const char* queue = job.settings.queue_name;
  if (queue == nullptr || *queue != '\0') return std::nullopt;
  return std::string("kesto: -q") + origin(from_kesto('q', table, parse)) + ": the queue needs a name";
}

bool names_printer(const char* name) {
  return (name[0] == 'P' || name[0] == 'p') && (name[1] == 'R' || name[1] == 'r') &&
         (name[2] == 'N' || name[2] == 'n') && name[3] == '\0';
}

// Where the printer is a port (kesto.exe) there is no spooler: no queue to
// choose, and no language but PCL.
std::optional<std::string> no_spooler_refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  const Settings& s = job.settings;
  if ((s.queue_name == nullptr && s.route_name == nullptr) || !names_printer(s.output_name) ||
      job.system.output_kind(s.output_name) == platform::OutputKind::spooler)
    return std::nullopt;
  char letter = s.queue_name != nullptr ? 'q' : 'f';
  return std::string("kesto: -") + letter + (letter == 'q' ? s.queue_name : s.route_name) +
         origin(from_kesto(letter, table, parse)) +
         ": PRN is the printer's port here, not a print spooler: it takes the job as PCL, and has no queues";
}

}  // namespace

PrintLengthRange print_length_range(const Settings& settings) {
  // A half holds print_length - 1 lines above the stamp, print_length + 1
  // with -x.
  PrintLengthRange range{static_cast<int16_t>(settings.no_stamp ? 0 : 2), 0};
  range.most = range.least;
  while (range.most < INT16_MAX && lands_on_paper(settings, static_cast<int16_t>(range.most + 1))) ++range.most;
  return range;
}

std::optional<std::string> refusal(const Job& job, const OptionTable& table, const ParseResult& parse) {
  if (parse.status == ParseResult::NumberOutOfRange) return number_refusal(job, parse);
  if (parse.status != ParseResult::Ok) return std::nullopt;
  if (auto why = tab_size_refusal(job, table, parse)) return why;
  if (auto why = print_length_refusal(job, table, parse)) return why;
  if (auto why = tab_start_refusal(job, table, parse)) return why;
  if (auto why = output_refusal(job, table, parse)) return why;
  if (auto why = copies_refusal(job, table, parse)) return why;
  if (auto why = sheet_range_refusal(job, table, parse)) return why;
  if (auto why = route_refusal(job, table, parse)) return why;
  if (auto why = queue_refusal(job, table, parse)) return why;
  return no_spooler_refusal(job, table, parse);
}

}  // namespace kesto
