// The job driver: banner, settings, output, header, every file, job end.
#include "job/run_job.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/pcl.h"
#include "job/derive_settings.h"
#include "job/print_files.h"
#include "job/read_settings.h"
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
std::optional<int64_t> source_date_epoch(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  int64_t seconds = 0;
  for (char c : *value) {
    if (c < '0' || c > '9' || seconds > (INT64_MAX - 9) / 10) return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds;
}

bool open_job_output(Job& job) {
  const char* name = job.settings.output_name;
  platform::Opened<platform::OutputSink> opened = job.system.open_output(name);
  if (!opened.file) {
    std::fprintf(job.console.out, "Error opening print device: %s\n", name);
    std::fprintf(job.console.err, "kesto: %s: %s\n", name, opened.error.text.c_str());
    return false;
  }
  job.sink = std::move(opened.file);
  open_stream(job.out, *job.sink);
  return true;
}

int close_job_output(Job& job) {
  put_job_end(job.out);
  std::optional<std::string> close_failed = close_stream(job.out);
  const char* name = job.settings.output_name;
  if (job.out.error) {
    std::fprintf(job.console.err, "kesto: error writing to %s: %s\n", name, job.out.error->text.c_str());
    return exit_output_failed;
  }
  if (close_failed) {
    std::fprintf(job.console.err, "kesto: error closing %s: %s\n", name, close_failed->c_str());
    return exit_output_failed;
  }
  return 0;
}

// Messages that never reached the user make a job that went well a
// failure; a failure already reported keeps its status.
int check_messages(const Console& console, int status) {
  errno = 0;
  if (std::fflush(console.out) == 0 && !std::ferror(console.out)) return status;
  if (errno != 0)
    std::fprintf(console.err, "kesto: error writing to standard output: %s\n", std::strerror(errno));
  else
    std::fputs("kesto: error writing to standard output\n", console.err);
  return status == 0 ? exit_output_failed : status;
}

int print_job(Job& job, int argc, char** argv) {
  print_banner(job.console);
  SettingsOutcome settings = read_settings(job, argc, argv);
  if (!settings.ok) return exit_usage;

  PageSetup setup{derive_settings(job.settings), job.settings.duplex != 0, job.settings.paper_bin,
                  job.settings.a4_paper != 0};
  job.layout.tab = first_tab_place(job.settings.tab_start);
  job.clock.fix_time(source_date_epoch(job.system.environment("SOURCE_DATE_EPOCH")));

  // The messages so far come before anything the output's opening may say.
  std::fflush(job.console.out);
  if (!open_job_output(job)) return exit_usage;
  put_job_header(job.out, setup);
  for (int i = 1; i < settings.retained; ++i) print_argument(job, argv[i]);
  return close_job_output(job);
}

}  // namespace

int run_job(int argc, char** argv, platform::System& system, Console console) {
  Job job(system, console);
  return check_messages(console, print_job(job, argc, argv));
}

}  // namespace kesto
