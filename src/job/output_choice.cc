// SPDX-License-Identifier: MIT
// See output_choice.h.
#include "job/output_choice.h"

#include "job/job_output.h"

namespace kesto {

std::optional<platform::Error> OutputOpenedLate::write(const char* data, std::size_t count) {
  if (!opened_ && !opening_failed_) {
    platform::Opened<platform::OutputSink, platform::OutputFailure> opened = open_();
    if (opened.file) {
      opened_ = std::move(opened.file);
      if (spooler_options_) opened_->set_spooler_options(*spooler_options_);
    } else {
      opening_failed_ = opened.error;
    }
  }
  if (opening_failed_) return opening_failed_->error;
  return opened_->write(data, count);
}

// Never written, never opened: there is nothing to close.
std::optional<std::string> OutputOpenedLate::close() { return opened_ ? opened_->close() : std::nullopt; }

// The job is given its title once it is whole, and so written.
void OutputOpenedLate::set_title(const std::string& title) {
  if (opened_) opened_->set_title(title);
}

// The route's options wait for the spooler's sink to be opened.
void OutputOpenedLate::set_spooler_options(const std::vector<std::string>& options) {
  spooler_options_ = options;
  if (opened_) opened_->set_spooler_options(options);
}

std::optional<std::string> OutputOpenedLate::request_id() const {
  return opened_ ? opened_->request_id() : std::nullopt;
}

platform::FileId OutputOpenedLate::identity() const { return opened_ ? opened_->identity() : platform::FileId{}; }

std::optional<platform::Interruption> OutputOpenedLate::interrupted() const {
  return opened_ ? opened_->interrupted() : std::nullopt;
}

platform::Opened<platform::OutputSink, platform::OutputFailure> open_chosen_output(Job& job) {
  if (job.settings.count_only) return {std::make_unique<NowhereSink>(), {}};
  if (job.layout.range.asked.first == 1) return open_sink(job);
  auto late = std::make_unique<OutputOpenedLate>([&job] { return open_sink(job); });
  job.late_output = late.get();
  return {std::move(late), {}};
}

namespace {

std::string sheets_text(int64_t sheets) { return std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets"); }

}  // namespace

bool report_range(Job& job) {
  const RangeState& range = job.layout.range;
  if (job.settings.sheet_range == nullptr) return true;
  std::string option = std::string("-r") + job.settings.sheet_range;
  if (range.printed.sheets == 0) {
    report(job, option + ": the job has " + sheets_text(job.layout.count.sheets) + "; nothing was written");
    return false;
  }
  if (range_widened(range))
    report(job, option + ": sheets " + std::to_string(range.first_printed) + " to " +
                    std::to_string(range.last_printed) + " are printed: in duplex a range takes whole leaves");
  return true;
}

}  // namespace kesto
