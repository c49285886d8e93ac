// SPDX-License-Identifier: MIT
// The job driver: settings, banner, every file argument searched, the
// output opened with the first file that opens, every file, job end.
#include "job/run_job.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "job/derive_settings.h"
#include "job/file_arguments.h"
#include "job/highlighting.h"
#include "job/job_output.h"
#include "job/print_files.h"
#include "job/read_settings.h"
#include "job/sheet_numbers.h"
#include "printers/module_glyphs.h"
#include "version.h"

namespace kesto {
namespace {

constexpr int exit_usage = 1;
constexpr int exit_nothing_printed = 1;
constexpr int exit_output_failed = 255;

void print_banner(std::FILE* stream) {
  std::fputs("Kesto, version " KESTO_VERSION "\n", stream);
  std::fputs("Two-up PCL 5 listings of text files and Forth screens.\n", stream);
  std::fputs("Landscape, 17 characters per inch, two pages to a sheet.\n", stream);
  std::fputs("Run without arguments for the list of options.\n", stream);
  std::fputs("\n", stream);
}

// SOURCE_DATE_EPOCH: a whole number of seconds fixes every stamp; anything
// else is ignored.
std::optional<int64_t> source_date_epoch(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  int64_t seconds = 0;
  for (char c : *value) {
    if (c < '0' || c > '9' || seconds > (INT64_MAX - 9) / 10) return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}

// Messages that never reached the user make a job that went well a
// failure; a failure already reported keeps its status. When the messages
// go to standard error there is nowhere left to say so.
int check_messages(const Job& job, int status) {
  errno = 0;
  if (std::fflush(job.messages) == 0 && !std::ferror(job.messages)) return status;
  // Written line by line, the failed write is long gone: the system kept why.
  int error = errno != 0 ? errno : job.system.standard_output_error();
  if (job.messages != job.console.err) {
    if (error != 0)
      std::fprintf(job.console.err, "kesto: error writing to standard output: %s\n", std::strerror(error));
    else
      std::fputs("kesto: error writing to standard output\n", job.console.err);
  }
  return status == 0 ? exit_output_failed : status;
}

// As compressors do: raw PCL on a terminal is of use to no one.
bool job_to_terminal(Job& job) {
  if (job.output_kind != platform::OutputKind::standard_output || !job.system.standard_output_is_terminal())
    return false;
  report(job, std::string("-o") + job.settings.output_name +
                  ": standard output is a terminal; the job is written only to a file, a device or a pipe");
  return true;
}

// With -u the characters neither resident set holds print from soft fonts,
// whose glyphs the module draws: it is loaded only at the first of them.
void use_soft_fonts(Job& job) {
  if (text_encoding(job.settings) != Encoding::utf8) return;
  job.glyph_source = std::make_unique<ModuleGlyphs>(job.system);
  job.soft_fonts = std::make_unique<SoftFonts>(*job.glyph_source);
  job.layout.fonts = job.soft_fonts.get();
}

// --version, --help and -e? are answered without a job: their status, or
// nothing when the settings ask for a job.
std::optional<int> answer_question(Job& job, const SettingsOutcome& settings) {
  if (settings.request == SettingsOutcome::version) {
    std::fputs("Kesto, version " KESTO_VERSION "\n", job.messages);
    return 0;
  }
  if (settings.request == SettingsOutcome::help) {
    print_banner(job.messages);
    list_options(job, job.messages);
    return 0;
  }
  if (settings.request != SettingsOutcome::run || !lists_languages(job.settings)) return std::nullopt;
  if (std::optional<std::string> why = load_highlighter(job)) {
    report(job, *why);
    return exit_usage;
  }
  print_languages(job);
  return 0;
}

// What the settings decide of the job, once they are read and checked.
void set_up_job(Job& job) {
  job.setup = {derive_settings(job.settings), job.settings.duplex != 0, job.settings.paper_bin,
               job.settings.a4_paper != 0, job.settings.utf8 != 0, job.settings.copies,
               highlighting(job.settings)};
  use_soft_fonts(job);
  job.layout.tab = first_tab_place(job.settings.tab_start);
  job.layout.range.asked = read_sheet_numbers(job.settings.sheet_range).value_or(SheetRange{});
  job.clock.fix_time(source_date_epoch(job.system.environment("SOURCE_DATE_EPOCH")));
}

// Every argument checked before anything is written, then printed.
int print_found_files(Job& job, const SettingsOutcome& settings, char** argv) {
  std::vector<FileArgument> arguments = check_file_arguments(job, settings.retained, argv);
  if (!job.settings.count_only && output_is_input(job, arguments)) {
    report(job, std::string("the output ") + job.settings.output_name + " is also an input; nothing was written");
    return exit_nothing_printed;
  }
  if (!print_arguments(job, arguments)) return exit_usage;
  // Nothing printed: even an output already open has been sent nothing.
  if (job.files_printed == 0) {
    report(job, "no file to print; nothing was written");
    return exit_nothing_printed;
  }
  return finish_job(job);
}

int print_job(Job& job, int argc, char** argv) {
  SettingsOutcome settings = read_settings(job, argc, argv);
  if (std::optional<int> answered = answer_question(job, settings)) return *answered;
  // The job stream holds nothing but the job; a count sends it nowhere.
  if (settings.request == SettingsOutcome::run && !job.settings.count_only) {
    job.output_kind = job.system.output_kind(job.settings.output_name);
    if (job.output_kind == platform::OutputKind::standard_output) job.messages = job.console.err;
  }
  print_banner(job.messages);
  if (settings.request == SettingsOutcome::usage_error) {
    report_usage_error(job, settings);
    return exit_usage;
  }
  if (job_to_terminal(job)) return exit_usage;
  if (std::optional<std::string> why = load_highlighter(job)) {
    report(job, *why);
    return exit_usage;
  }
  set_up_job(job);
  return print_found_files(job, settings, argv);
}

}  // namespace

int run_job(int argc, char** argv, platform::System& system, Console console) {
  Job job(system, console);
  int status = check_messages(job, print_job(job, argc, argv));
  // A signal held through the spooler's handover ends the run only now,
  // once the run has said what became of the job.
  job.interrupts_held.reset();
  return status;
}

int run_program(int argc, char** argv) {
  platform::prepare_standard_streams();
  return run_job(argc, argv);
}

}  // namespace kesto
