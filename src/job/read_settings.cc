// KESTO is one option word read before the command line, so a flag set
// there stays set and a value given on the command line wins.
#include "job/read_settings.h"

#include "job/check_settings.h"
#include "job/kesto_options.h"
#include "options/parse_options.h"

namespace kesto {
namespace {

void report_usage(const ParseResult& parse, const OptionTable& table, const Console& console) {
  if (parse.status == ParseResult::IllegalLetter)
    std::fprintf(console.err, "Illegal argument <%c>.   Legal arguments are:\n\n", parse.illegal_letter);
  print_usage(table.data(), option_count, console.err);
}

// The value stays in the job for the whole run, so string options may refer
// into it.
ParseResult parse_environment(Job& job, const OptionTable& table) {
  std::optional<std::string> value = job.system.environment("KESTO");
  if (!value) return {};
  job.environment_options = std::move(*value);
  char empty[] = "";
  char* words[] = {empty, job.environment_options.data()};
  return parse_options(2, words, table.data(), option_count, job.console.err);
}

// Tab stops are multiples of the spacing; 0 has none.
bool refuse_tab_size(const Settings& settings, const OptionTable& table, const Console& console) {
  if (settings.tab_size != 0) return false;
  std::fputs("kesto: -t0: the spacing of tab stops must be a whole number other than 0"
             " (a negative spacing counts as its magnitude)\n",
             console.err);
  print_usage(table.data(), option_count, console.err);
  return true;
}

}  // namespace

SettingsOutcome read_settings(Job& job, int argc, char** argv) {
  OptionTable table = option_table(job.settings);
  ParseResult parse = parse_environment(job, table);
  if (parse.status == ParseResult::Ok)
    parse = parse_options(argc, argv, table.data(), option_count, job.console.err);
  if (refuse_settings(job, table, parse)) return {false, parse.count};
  if (parse.status != ParseResult::Ok) {
    report_usage(parse, table, job.console);
    return {false, parse.count};
  }
  if (refuse_tab_size(job.settings, table, job.console)) return {false, parse.count};
  return {true, parse.count};
}

}  // namespace kesto
