// The job driver: banner, settings, output, header, every file, job end.
#include "job/run_job.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "job/derive_settings.h"
#include "job/job_header.h"
#include "job/read_settings.h"
#include "platform/platform.h"
#include "printers/screen_printer.h"
#include "printers/text_printer.h"
#include "sheet/index_tab.h"
#include "version.h"

namespace kesto {
namespace {

constexpr int exit_usage = 1;
constexpr int exit_output_failed = 255;

void print_banner(const Console& console) {
  std::fputs("Kesto, version " KESTO_VERSION "\n", console.out);
  std::fputs("Two-up PCL 5 listings of text files and Forth screens.\n", console.out);
  std::fputs("Landscape, 17 characters per inch, two pages to a sheet.\n", console.out);
  std::fputs("Run without arguments for the list of options.\n", console.out);
  std::fputs("\n", console.out);
}

// SOURCE_DATE_EPOCH: a whole number of seconds fixes every stamp; anything
// else is ignored.
std::optional<int64_t> source_date_epoch() {
  const char* value = platform::env_lookup("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return std::nullopt;
  int64_t seconds = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || seconds > (INT64_MAX - 9) / 10) return std::nullopt;
    seconds = seconds * 10 + (*p - '0');
  }
  return seconds;
}

bool open_job_output(Job& job, const JobIo& io) {
  if (io.capture != nullptr) {
    open_memory_stream(job.out, *io.capture);
    return true;
  }
  std::optional<platform::OutputSink> sink = platform::open_output(job.settings.output_name);
  if (!sink) {
    int error = errno;
    std::fprintf(job.console.out, "Error opening print device: %s\n", job.settings.output_name);
    std::fprintf(job.console.err, "kesto: %s: %s\n", job.settings.output_name, platform::error_text(error).c_str());
    return false;
  }
  open_stream(job.out, *sink);
  return true;
}

void print_argument(Job& job, const char* argument) {
  std::vector<platform::FoundFile> files = platform::find_files(argument);
  if (files.empty()) {
    std::fprintf(job.console.out, "File %s not found.\n", argument);
    return;
  }
  for (platform::FoundFile& file : files) {
    // Reading the job while it is written would never reach an end.
    if (platform::same_file(file.id, job.out.sink.id)) {
      std::fprintf(job.console.out, "File %s is the output, not printed.\n", file.full_path.c_str());
      continue;
    }
    job.full_path = std::move(file.full_path);
    job.file_name = std::move(file.file_name);
    if (!job.settings.combine) put(job.out, "\033&a1G");
    job.new_file = true;
    if (job.settings.screen_mode)
      print_screen_file(job, job.full_path.c_str());
    else
      print_text_file(job, job.full_path.c_str());
  }
}

int close_job_output(Job& job) {
  write_job_end(job.out);
  platform::CloseResult closed = close_stream(job.out);
  const char* name = job.settings.output_name;
  if (job.out.error != 0) {
    std::fprintf(job.console.err, "kesto: error writing to %s: %s\n", name, platform::error_text(job.out.error).c_str());
    return exit_output_failed;
  }
  if (!closed.ok) {
    std::fprintf(job.console.err, "kesto: error closing %s: %s\n", name, closed.reason.c_str());
    return exit_output_failed;
  }
  return 0;
}

}  // namespace

int run_job(int argc, char** argv, const JobIo& io) {
  Job job;
  job.console = io.console;
  print_banner(job.console);
  SettingsOutcome settings = read_settings(job.settings, argc, argv, job.console);
  if (!settings.ok) return exit_usage;

  int16_t top_margin = derive_settings(job.settings);
  if (!job.settings.ibm_mode) job.tab_x = initial_tab_x(job.settings.tab_start);
  job.fixed_time = source_date_epoch();

  std::fflush(job.console.out);
  if (!open_job_output(job, io)) return exit_usage;
  write_job_header(job.out, job.settings, top_margin);
  for (int i = 1; i < settings.retained; ++i) print_argument(job, argv[i]);
  return close_job_output(job);
}

}  // namespace kesto
