// SPDX-License-Identifier: MIT
// See output_choice.h.
#include "job/output_choice.h"

namespace kesto {

std::optional<platform::Error> OutputOpenedLate::write(const char* data, std::size_t count) {
  if (!opened_ && !opening_failed_) {
    platform::Opened<platform::OutputSink> opened = system_.open_output(name_);
    if (opened.file) {
      opened_ = std::move(opened.file);
      opened_->set_title(title_);
    } else {
      opening_failed_ = opened.error;
    }
  }
  if (opening_failed_) return opening_failed_;
  return opened_->write(data, count);
}

// Never written, never opened: there is nothing to close.
std::optional<std::string> OutputOpenedLate::close() { return opened_ ? opened_->close() : std::nullopt; }

void OutputOpenedLate::set_title(const std::string& title) {
  title_ = title;
  if (opened_) opened_->set_title(title);
}

std::optional<std::string> OutputOpenedLate::request_id() const {
  return opened_ ? opened_->request_id() : std::nullopt;
}

}  // namespace kesto
