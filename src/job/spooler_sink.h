// SPDX-License-Identifier: MIT
// The job's output for the print spooler: what kesto decides about a
// handover, above the System's SpoolerProcess that does it. The job waits
// whole in the spooler's temporary file; at close, unless a write failed or
// a signal is waiting, lp runs with the title and the route's options, and
// its end says whether the spooler has the whole job.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace kesto {

/// lp's options for a PCL job, which the printer gets unchanged.
std::vector<std::string> raw_job_options();

/// The title as the spooler takes it: UTF-8 without control characters (any
/// other byte, and a control character, becomes '?'), cut after the last
/// whole character within 255 bytes.
std::string spooler_title(const std::string& text);

/// lp's arguments for a job: "-t TITLE" (the title cut as the spooler takes
/// it), then the options. The title is one word: nothing in it reaches lp
/// as an option.
std::vector<std::string> lp_arguments(const std::string& title, const std::vector<std::string>& options);

/// The request id in lp's answer, "request id is alpha-12 (1 file(s))".
std::optional<std::string> request_id_in(const std::string& answer);

/// How the messages name where the spooler's job waits.
std::string place_text(const platform::TemporaryPlace& place);

class SpoolerSink final : public platform::OutputSink {
 public:
  SpoolerSink(std::unique_ptr<platform::SpoolerProcess> process, std::vector<std::string> options);

  std::optional<platform::Error> write(const char* data, std::size_t count) override;
  /// Hands the job over, unless a write failed or a signal waits.
  std::optional<std::string> close() override;
  void set_title(const std::string& title) override { title_ = title; }
  /// The route's words for lp in place of those it was made with.
  void set_spooler_options(const std::vector<std::string>& options) override { options_ = options; }
  std::optional<std::string> request_id() const override { return request_id_; }
  std::optional<platform::Interruption> interrupted() const override { return interrupted_; }

 private:
  std::optional<std::string> hand_over();
  std::optional<std::string> judge(const platform::SpoolerRun& run);
  platform::Interruption::Handover handover_of(const platform::SpoolerRun& run,
                                               const std::optional<std::string>& failed) const;

  std::unique_ptr<platform::SpoolerProcess> process_;
  std::vector<std::string> options_;
  std::string title_ = "kesto";
  bool incomplete_ = false;
  std::optional<std::string> request_id_;
  std::optional<platform::Interruption> interrupted_;
};

}  // namespace kesto
