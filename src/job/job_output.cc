// SPDX-License-Identifier: MIT
// See job_output.h.
#include "job/job_output.h"

#include <cerrno>
#include <cinttypes>

#include "job/output_choice.h"
#include "job/print_route.h"

namespace kesto {
namespace {

constexpr int exit_output_failed = 255;
constexpr int exit_nothing_printed = 1;

void report_unopened_output(Job& job, const platform::Error& error) {
  if (job.output_kind == platform::OutputKind::spooler && error.code == ENOENT)
    report(job, "lp not found: install the CUPS client (cups-client) or write the job to a file with -o");
  else
    report(job, job.settings.output_name, error.text);
}

// "kesto: a.c", or "kesto: a.c and 2 more": what the queue shows.
std::string job_title(const Job& job) {
  std::string title = "kesto: " + job.first_file;
  if (job.files_printed > 1) title += " and " + std::to_string(job.files_printed - 1) + " more";
  return title;
}

// The paper of every copy: the printer makes each sheet that many times.
void print_closing_line(Job& job) {
  SheetCount count = job.layout.range.printed;
  count.sheets *= job.settings.copies;
  count.leaves *= job.settings.copies;
  std::fprintf(job.messages, "Done: %" PRId64 " %s on %" PRId64 " %s of paper%s.\n", count.sheets,
               count.sheets == 1 ? "sheet" : "sheets", count.leaves, count.leaves == 1 ? "leaf" : "leaves",
               job.sent_as_pdf ? ", sent as PDF" : "");
}

void say_cannot_open(Job& job, const platform::Error& error) {
  std::fprintf(job.messages, "Error opening print device: %s\n", job.settings.output_name);
  report_unopened_output(job, error);
}

}  // namespace

bool open_job_output(Job& job) {
  platform::Opened<platform::OutputSink> opened = open_chosen_output(job);
  if (!opened.file) {
    say_cannot_open(job, opened.error);
    return false;
  }
  if (job.output_kind == platform::OutputKind::spooler) {
    if (std::optional<std::string> refused = route_spooler_job(job, opened.file)) {
      std::fprintf(job.messages, "Error opening print device: %s\n", job.settings.output_name);
      report(job, job.settings.output_name, *refused);
      return false;
    }
  }
  job.sink = std::move(opened.file);
  open_stream(job.out, *job.sink);
  put_job_header(job.out, job.setup);
  start_range(job.layout.range, job.out, job.setup.duplex);
  for (; job.pending_front_sides > 0; --job.pending_front_sides) put_front_side(job.out);
  return true;
}

int finish_job(Job& job) {
  end_range(job.out);
  if (!report_range(job)) return exit_nothing_printed;
  put_job_end(job.out);
  flush(job.out);
  if (job.late_output && job.late_output->opening_failed()) {
    say_cannot_open(job, *job.late_output->opening_failed());
    return exit_nothing_printed;
  }
  // The job is whole: from here its handover to the spooler is not cut short.
  if (job.output_kind == platform::OutputKind::spooler) job.interrupts_held = job.system.hold_interrupts();
  job.sink->set_title(job_title(job));
  // The spooler's own words come after kesto's.
  std::fflush(job.messages);
  std::optional<std::string> close_failed = close_stream(job.out);
  std::string name = output_label(job.settings);
  if (job.out.error) {
    report(job, "error writing to " + name, job.out.error->text);
    return exit_output_failed;
  }
  if (close_failed) {
    report(job, "error closing " + name, *close_failed);
    return exit_output_failed;
  }
  if (std::optional<std::string> id = job.sink->request_id())
    std::fprintf(job.messages, "Request id: %s\n", id->c_str());
  print_closing_line(job);
  return 0;
}

}  // namespace kesto
