// SPDX-License-Identifier: MIT
// KESTO is one option word read before the command line, so a flag set
// there stays set and a value given on the command line wins. --help and
// --version are whole words of the command line, looked for first among
// the words before "--".
#include "job/read_settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "job/check_settings.h"
#include "job/kesto_options.h"

namespace kesto {
namespace {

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

// The words before "--": after it, --help and --version are file names.
int option_words(int argc, char** argv) {
  int i = 1;
  while (i < argc && std::strcmp(argv[i], "--") != 0) ++i;
  return i;
}

SettingsOutcome::Request command_in(int argc, char** argv) {
  for (int i = 1; i < option_words(argc, argv); ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return SettingsOutcome::help;
    if (std::strcmp(argv[i], "--version") == 0) return SettingsOutcome::version;
  }
  return SettingsOutcome::run;
}

// The words to parse for --help: every --help among the options left out;
// one after "--" is a file name.
std::vector<char*> without_help(int argc, char** argv) {
  std::vector<char*> words(argv, argv + argc);
  auto options_end = words.begin() + option_words(argc, argv);
  words.erase(std::remove_if(words.begin() + 1, options_end,
                             [](const char* w) { return std::strcmp(w, "--help") == 0; }),
              options_end);
  return words;
}

}  // namespace

SettingsOutcome read_settings(Job& job, int argc, char** argv) {
  SettingsOutcome outcome;
  outcome.request = command_in(argc, argv);
  if (outcome.request == SettingsOutcome::version) return outcome;
  // For --help, the listing shows the values the other words set; the
  // parser rearranges the words, and for a run the file arguments must end
  // up in argv itself.
  std::vector<char*> words =
      outcome.request == SettingsOutcome::help ? without_help(argc, argv) : std::vector<char*>(argv, argv + argc);
  char** parsed = outcome.request == SettingsOutcome::help ? words.data() : argv;

  OptionTable table = option_table(job.settings);
  outcome.parse = parse_environment(job, table);
  outcome.in_environment = outcome.parse.status != ParseResult::Ok;
  if (!outcome.in_environment)
    outcome.parse = parse_options(static_cast<int>(words.size()), parsed, table.data(), option_count,
                                  job.console.err);
  outcome.retained = outcome.parse.count;
  bool fine = outcome.parse.status == ParseResult::Ok ||
              (outcome.parse.status == ParseResult::NoArguments && outcome.request == SettingsOutcome::help);
  // A number beyond 16 bits is always refused; other values that cannot
  // work only for a run, as --help shows them.
  if (outcome.parse.status == ParseResult::NumberOutOfRange || (fine && outcome.request == SettingsOutcome::run))
    outcome.refusal = refusal(job, table, outcome.parse);
  if (!fine || outcome.refusal) outcome.request = SettingsOutcome::usage_error;
  return outcome;
}

void list_options(Job& job, std::FILE* stream) {
  OptionTable table = option_table(job.settings);
  print_usage(table.data(), option_count, stream);
}

void report_usage_error(Job& job, const SettingsOutcome& outcome) {
  std::fflush(job.messages);
  std::FILE* err = job.console.err;
  const ParseResult& parse = outcome.parse;
  // A word that begins with "--" is named whole; in any other word, the letter.
  std::string illegal = parse.status == ParseResult::IllegalWord ? std::string(parse.illegal_word)
                                                                  : std::string(1, parse.illegal_letter);
  bool illegal_met = parse.status == ParseResult::IllegalLetter || parse.status == ParseResult::IllegalWord;
  if (illegal_met) std::fprintf(err, "Illegal argument <%s>.   Legal arguments are:\n\n", terminal_text(illegal).c_str());
  if (outcome.refusal) std::fprintf(err, "%s\n", terminal_text(*outcome.refusal).c_str());
  list_options(job, err);
  if (illegal_met && outcome.in_environment)
    report(job, std::string(parse.status == ParseResult::IllegalWord ? "the illegal word <" : "the illegal letter <") +
                    illegal + "> came from the KESTO variable, which holds \"" + job.environment_options + "\"");
}

}  // namespace kesto
