// SPDX-License-Identifier: MIT
// Outputs for the job control options: nowhere at all, for a count (-w),
// and the named output opened only when the job's first byte is sent, so
// that a range of sheets beyond the job (-r) leaves every output as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/system.h"

namespace kesto {

/// Takes the job and keeps nothing of it.
class NowhereSink final : public platform::OutputSink {
 public:
  std::optional<platform::Error> write(const char*, std::size_t) override { return std::nullopt; }
  std::optional<std::string> close() override { return std::nullopt; }
};

/// The output named, opened through the system at the first write.
class OutputOpenedLate final : public platform::OutputSink {
 public:
  OutputOpenedLate(platform::System& system, std::string name) : system_(system), name_(std::move(name)) {}

  std::optional<platform::Error> write(const char* data, std::size_t count) override;
  std::optional<std::string> close() override;
  void set_title(const std::string& title) override;
  std::optional<std::string> request_id() const override;

  /// Why the output could not be opened, once a write tried.
  const std::optional<platform::Error>& opening_failed() const { return opening_failed_; }

 private:
  platform::System& system_;
  std::string name_;
  std::string title_;
  std::unique_ptr<platform::OutputSink> opened_;
  std::optional<platform::Error> opening_failed_;
};

}  // namespace kesto
