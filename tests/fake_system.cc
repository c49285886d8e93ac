// SPDX-License-Identifier: MIT
// See fake_system.h.
#include "fake_system.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/calendar.h"

namespace kesto::testing {
namespace {

platform::Error error_of(int code) { return {code, std::strerror(code)}; }

class FakeInput final : public platform::InputFile {
 public:
  explicit FakeInput(const FakeSystem::File& file) : file_(file) {}
  explicit FakeInput(FakeSystem::File&& own) : own_(std::move(own)), file_(own_) {}
  platform::ReadResult read(char* buffer, std::size_t count) override {
    std::size_t end = file_.content.size();
    if (file_.fails_after) {
      if (at_ >= *file_.fails_after) return {0, error_of(file_.read_error)};
      end = std::min(end, *file_.fails_after);
    }
    std::size_t n = std::min(count, end - std::min(end, at_));
    std::memcpy(buffer, file_.content.data() + at_, n);
    at_ += n;
    return {n, std::nullopt};
  }

 private:
  FakeSystem::File own_;
  const FakeSystem::File& file_;
  std::size_t at_ = 0;
};

// The spooler's stand-in: it keeps the job, the title it was given and
// answers with the request id.
class FakeSpooler final : public platform::OutputSink {
 public:
  FakeSpooler(std::string& bytes, std::string& title, std::optional<std::string> id,
              std::vector<std::string>& options)
      : bytes_(bytes), title_(title), id_(std::move(id)), options_(options) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    bytes_.append(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override { return std::nullopt; }
  void set_title(const std::string& title) override { title_ = title; }
  std::optional<std::string> request_id() const override { return id_; }
  void set_spooler_options(const std::vector<std::string>& options) override { options_ = options; }

 private:
  std::string& bytes_;
  std::string& title_;
  std::optional<std::string> id_;
  std::vector<std::string>& options_;
};

class FakeModule final : public platform::Module {
 public:
  explicit FakeModule(const std::map<std::string, const void*>& symbols) : symbols_(symbols) {}
  const void* symbol(const std::string& name) override {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
  }

 private:
  const std::map<std::string, const void*>& symbols_;
};

platform::FoundFile found(const std::string& path, std::size_t index, bool matched) {
  std::string::size_type slash = path.rfind('/');
  return {path, slash == std::string::npos ? path : path.substr(slash + 1), {1, index + 1}, matched};
}

}  // namespace

platform::FileSearch FakeSystem::find_files(const std::string& argument) {
  platform::FileSearch search;
  std::size_t index = 0;
  for (const auto& [path, file] : files) {
    if (path == argument) return {{found(path, index, false)}, {}};
    ++index;
  }
  index = 0;
  for (const auto& [path, file] : files) {
    if (::fnmatch(argument.c_str(), path.c_str(), FNM_PATHNAME) == 0) search.files.push_back(found(path, index, true));
    ++index;
  }
  if (directories.count(argument) != 0)
    search.not_found = {platform::NotFound::directory, {}};
  else if (argument.find_first_of("*?[") != std::string::npos)
    search.not_found = {platform::NotFound::no_match, {}};
  else
    search.not_found = {platform::NotFound::system_error, error_of(ENOENT)};
  return search;
}

platform::FileId FakeSystem::id_of(const std::string& path) const {
  auto it = files.find(path);
  if (it == files.end()) return {};
  return {1, static_cast<uint64_t>(std::distance(files.begin(), it)) + 1};
}

platform::Opened<platform::InputFile> FakeSystem::open_standard_input() {
  if (!standard_input) return {nullptr, error_of(EBADF)};
  FakeSystem::File input{*standard_input, std::nullopt, std::nullopt};
  if (standard_input_read_error) {
    input.fails_after = 0;
    input.read_error = *standard_input_read_error;
  }
  return {std::make_unique<FakeInput>(std::move(input)), {}};
}

platform::FileId FakeSystem::standard_input_id() { return id_of(standard_input_path); }

platform::OutputKind FakeSystem::output_kind(const std::string& name) {
  if (name == "-" || (!standard_output_path.empty() && name == standard_output_path))
    return platform::OutputKind::standard_output;
  if (::strcasecmp(name.c_str(), "PRN") == 0) return platform::OutputKind::spooler;
  return platform::OutputKind::file;
}

platform::FileId FakeSystem::output_file_id(const std::string& name) {
  switch (output_kind(name)) {
    case platform::OutputKind::spooler:
      return {};
    case platform::OutputKind::standard_output:
      return id_of(standard_output_path);
    case platform::OutputKind::file:
      break;
  }
  return id_of(name);
}

std::unique_ptr<platform::InterruptHold> FakeSystem::hold_interrupts() {
  ++interrupt_holds;
  return std::make_unique<platform::InterruptHold>();
}

platform::Opened<platform::InputFile> FakeSystem::open_input(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return {nullptr, error_of(ENOENT)};
  if (it->second.refuses_opening) return {nullptr, error_of(*it->second.refuses_opening)};
  return {std::make_unique<FakeInput>(it->second), {}};
}

platform::Opened<platform::OutputSink> FakeSystem::open_output(const std::string& name) {
  if (auto refused = refused_outputs.find(name); refused != refused_outputs.end())
    return {nullptr, error_of(refused->second)};
  std::string& bytes = outputs[name];
  bytes.clear();
  if (output_kind(name) == platform::OutputKind::spooler)
    return {std::make_unique<FakeSpooler>(bytes, spooler_title, spooler_request_id, spooler_options), {}};
  return {std::make_unique<MemorySink>(bytes), {}};
}

std::optional<int64_t> FakeSystem::clock_now() {
  ++clock_readings;
  return clock();
}

std::optional<platform::DateTime> FakeSystem::local_time(int64_t seconds) {
  return utc_date_time(seconds + local_offset);
}

std::optional<std::string> FakeSystem::environment(const std::string& name) {
  auto it = environment_values.find(name);
  if (it == environment_values.end()) return std::nullopt;
  return it->second;
}

platform::Opened<platform::Module> FakeSystem::load_module(const std::string& name) {
  modules_loaded.push_back(name);
  if (auto refused = refused_modules.find(name); refused != refused_modules.end()) return {nullptr, refused->second};
  auto it = modules.find(name);
  if (it == modules.end()) return {nullptr, {ENOENT, "kesto-" + name + ".so: not installed"}};
  return {std::make_unique<FakeModule>(it->second), {}};
}

// The PDF maker's stand-in: what it received, marked, goes on when it closes.
class FakePdfMaker final : public platform::OutputSink {
 public:
  explicit FakePdfMaker(std::unique_ptr<platform::OutputSink> destination) : destination_(std::move(destination)) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    pcl_.append(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override {
    std::string pdf = "PDF of " + pcl_;
    if (auto failed = destination_->write(pdf.data(), pdf.size())) return failed->text;
    return destination_->close();
  }
  void set_title(const std::string& title) override { destination_->set_title(title); }
  std::optional<std::string> request_id() const override { return destination_->request_id(); }
  void set_spooler_options(const std::vector<std::string>& options) override {
    destination_->set_spooler_options(options);
  }

 private:
  std::unique_ptr<platform::OutputSink> destination_;
  std::string pcl_;
};

platform::SpoolerQueue FakeSystem::pcl_queue() {
  platform::SpoolerQueue queue;
  queue.answer = platform::SpoolerQueue::known;
  queue.name = "laser";
  queue.device_uri = "socket://laser.example";
  queue.device_id = "MFG:Fake;MDL:Laser;CMD:PJL,PCL;";
  return queue;
}

platform::SpoolerQueue FakeSystem::spooler_queue(const std::string& name) {
  queues_asked.push_back(name);
  return spooler_answer;
}

platform::PrinterLanguages FakeSystem::printer_languages(const std::string& device_uri) {
  printers_asked.push_back(device_uri);
  return printer_answer;
}

platform::Opened<platform::OutputSink> FakeSystem::open_pdf_maker(std::unique_ptr<platform::OutputSink> destination) {
  if (pdf_maker_refusal) return {nullptr, *pdf_maker_refusal};
  return {std::make_unique<FakePdfMaker>(std::move(destination)), {}};
}

std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step) {
  return [next = start, step]() mutable {
    int64_t now = next;
    next += step;
    return std::optional<int64_t>(now);
  };
}

}  // namespace kesto::testing
