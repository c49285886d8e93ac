// See fake_system.h.
#include "fake_system.h"

#include <fnmatch.h>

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
  platform::ReadResult read(char* buffer, std::size_t count) override {
    std::size_t end = file_.content.size();
    if (file_.fails_after) {
      if (at_ >= *file_.fails_after) return {0, error_of(EIO)};
      end = std::min(end, *file_.fails_after);
    }
    std::size_t n = std::min(count, end - std::min(end, at_));
    std::memcpy(buffer, file_.content.data() + at_, n);
    at_ += n;
    return {n, std::nullopt};
  }

 private:
  const FakeSystem::File& file_;
  std::size_t at_ = 0;
};

platform::FoundFile found(const std::string& path, std::size_t index) {
  std::string::size_type slash = path.rfind('/');
  return {path, slash == std::string::npos ? path : path.substr(slash + 1), {1, index + 1}};
}

}  // namespace

std::vector<platform::FoundFile> FakeSystem::find_files(const std::string& argument) {
  std::vector<platform::FoundFile> matches;
  std::size_t index = 0;
  for (const auto& [path, file] : files) {
    if (path == argument) return {found(path, index)};
    ++index;
  }
  index = 0;
  for (const auto& [path, file] : files) {
    if (::fnmatch(argument.c_str(), path.c_str(), FNM_PATHNAME) == 0) matches.push_back(found(path, index));
    ++index;
  }
  return matches;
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

std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step) {
  return [next = start, step]() mutable {
    int64_t now = next;
    next += step;
    return std::optional<int64_t>(now);
  };
}

}  // namespace kesto::testing
