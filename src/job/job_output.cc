// SPDX-License-Identifier: MIT
// See job_output.h.
#include "job/job_output.h"

#include <cinttypes>

#include "job/output_choice.h"
#include "job/print_route.h"
#include "job/spooler_sink.h"

namespace kesto {
namespace {

constexpr int exit_output_failed = 255;
constexpr int exit_nothing_printed = 1;
/// What a pipe to the job's reader is asked to hold: a pipe of the
/// default 64 KiB takes a large job in many more turns of its reader.
constexpr std::size_t pipe_size_asked = 1024 * 1024;

std::string unopened_reason(const Job& job, const platform::OutputFailure& failure) {
  std::string name = job.settings.output_name;
  switch (failure.why) {
    case platform::OutputFailure::no_spooler:
      return "lp not found: install the CUPS client (cups-client) or write the job to a file with -o";
    case platform::OutputFailure::spooler_not_runnable:
      return name + ": lp: " + failure.error.text;
    case platform::OutputFailure::temporary_file:
      return name + ": no temporary file for the job in " + place_text(failure.place) + ": " + failure.error.text;
    case platform::OutputFailure::cannot_open:
      break;
  }
  return name + ": " + failure.error.text;
}

}  // namespace

platform::Opened<platform::OutputSink, platform::OutputFailure> open_sink(Job& job) {
  if (job.output_kind != platform::OutputKind::spooler) {
    platform::Opened<platform::OutputSink, platform::OutputFailure> opened =
        job.system.open_output(job.settings.output_name);
    // Nothing is said when the system grants less, or nothing.
    if (opened.file) opened.file->widen_pipe(pipe_size_asked);
    return opened;
  }
  platform::Opened<platform::SpoolerProcess, platform::OutputFailure> spooler = job.system.open_spooler();
  if (!spooler.file) return {nullptr, spooler.error};
  return {std::make_unique<SpoolerSink>(std::move(spooler.file), raw_job_options()), {}};
}

namespace {

// "kesto: a.c", or "kesto: a.c and 2 more": what the queue shows.
std::string job_title(const Job& job) {
  std::string title = "kesto: " + job.first_file;
  if (job.files_printed > 1) title += " and " + std::to_string(job.files_printed - 1) + " more";
  return title;
}

void print_request_id(Job& job) {
  if (std::optional<std::string> id = job.sink->request_id())
    std::fprintf(job.messages, "Request id: %s\n", terminal_text(*id).c_str());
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

void say_cannot_open(Job& job, const std::string& reason) {
  std::fprintf(job.messages, "Error opening print device: %s\n", terminal_text(job.settings.output_name).c_str());
  report(job, reason);
}

// A signal during the handover ended lp, and now ends the run: the user
// learns whether the spooler had the job already, and how to take it back.
int report_interruption(Job& job, const platform::Interruption& interruption) {
  using Handover = platform::Interruption::Handover;
  std::string cause = "signal " + std::to_string(interruption.signal) + " ended the run ";
  std::string look = ": \"lpstat -o\" shows it, and \"cancel ID\" takes it back";
  std::optional<std::string> id = job.sink->request_id();
  print_request_id(job);
  if (id)
    report(job, cause + "after the print spooler accepted the job as " + *id + "; \"cancel " + *id +
                    "\" takes it back");
  else if (interruption.handover == Handover::accepted)
    report(job, cause + "after the print spooler accepted the job" + look);
  else if (interruption.handover == Handover::all_read)
    report(job, cause + "as the print spooler took the job, which it may have" + look);
  else if (interruption.handover == Handover::part_read)
    report(job, cause + "while the print spooler took the job, of which it may print a part" + look);
  else
    report(job, cause + "before the print spooler had any of the job; nothing will print");
  return 128 + interruption.signal;
}

}  // namespace

bool open_job_output(Job& job) {
  platform::Opened<platform::OutputSink, platform::OutputFailure> opened = open_chosen_output(job);
  if (!opened.file) {
    say_cannot_open(job, unopened_reason(job, opened.error));
    return false;
  }
  if (job.output_kind == platform::OutputKind::spooler) {
    if (std::optional<std::string> refused = route_spooler_job(job, opened.file)) {
      say_cannot_open(job, std::string(job.settings.output_name) + ": " + *refused);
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
  // Once a job: the characters that printed as '?' for want of a glyph.
  if (job.soft_fonts)
    if (std::optional<std::string> missing = job.soft_fonts->missing_message()) report(job, *missing);
  end_range(job.out);
  if (!report_range(job)) return exit_nothing_printed;
  put_job_end(job.out);
  flush(job.out);
  if (job.late_output && job.late_output->opening_failed()) {
    say_cannot_open(job, unopened_reason(job, *job.late_output->opening_failed()));
    return exit_nothing_printed;
  }
  // The job is whole: from here a signal waits until the handover has
  // ended, lp and all, and the run has said how.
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
  if (std::optional<platform::Interruption> signal = job.sink->interrupted()) return report_interruption(job, *signal);
  if (close_failed) {
    report(job, "error closing " + name, *close_failed);
    return exit_output_failed;
  }
  print_request_id(job);
  print_closing_line(job);
  return 0;
}

}  // namespace kesto
