// SPDX-License-Identifier: MIT
// Outputs for the job control options: nowhere at all, for a count (-w),
// and the named output opened only when the job's first byte is sent, so
// that a range of sheets beyond the job (-r) leaves every output as it was;
// and what a range says at the job's end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "job/job.h"
#include "platform/system.h"

namespace kesto {

/// Takes the job and keeps nothing of it.
class NowhereSink final : public platform::OutputSink {
 public:
  std::optional<platform::Error> write(const char*, std::size_t) override { return std::nullopt; }
  std::optional<std::string> close() override { return std::nullopt; }
};

/// The output named, opened at the first write.
class OutputOpenedLate final : public platform::OutputSink {
 public:
  using Opener = std::function<platform::Opened<platform::OutputSink, platform::OutputFailure>()>;
  explicit OutputOpenedLate(Opener open) : open_(std::move(open)) {}

  std::optional<platform::Error> write(const char* data, std::size_t count) override;
  std::optional<std::string> close() override;
  void set_title(const std::string& title) override;
  void set_spooler_options(const std::vector<std::string>& options) override;
  std::optional<std::string> request_id() const override;
  platform::FileId identity() const override;
  std::optional<platform::Interruption> interrupted() const override;

  /// Why the output could not be opened, once a write tried.
  const std::optional<platform::OutputFailure>& opening_failed() const { return opening_failed_; }

 private:
  Opener open_;
  std::unique_ptr<platform::OutputSink> opened_;
  std::optional<platform::OutputFailure> opening_failed_;
  std::optional<std::vector<std::string>> spooler_options_;
};

/// The job's output: nowhere for a count; with a range that starts past
/// sheet 1 the output opened at the first write (job.late_output), so that
/// a range beyond the job opens nothing; else the output, opened now.
platform::Opened<platform::OutputSink, platform::OutputFailure> open_chosen_output(Job& job);

/// After the job's last sheet, for a range: says that it held no sheet of
/// the job (false: nothing is to be sent), or which sheets it printed when
/// it took whole leaves.
bool report_range(Job& job);

}  // namespace kesto
