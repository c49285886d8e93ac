// SPDX-License-Identifier: MIT
// Fixtures for the tests; see test_support.h.
#include "test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "job/run_job.h"
#include "platform/system.h"

namespace kesto::testing {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "kesto-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
  std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = ::getenv(name);
  had_value_ = old != nullptr;
  if (had_value_) old_value_ = old;
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_)
    ::setenv(name_.c_str(), old_value_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

namespace {

// A memory stream for the messages, read back after the run.
struct MemoryFile {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = ::open_memstream(&data, &size);
  std::string text() {
    std::fflush(file);
    return std::string(data, size);
  }
  ~MemoryFile() {
    std::fclose(file);
    std::free(data);
  }
};


// The real system, but the job goes to memory whatever the output's name.
class CapturingSystem final : public platform::System {
 public:
  explicit CapturingSystem(std::string& job) : job_(job) {}
  std::unique_ptr<platform::FileCursor> search_files(const std::string& argument) override {
    return real().search_files(argument);
  }
  platform::Opened<platform::InputFile> open_input(const std::string& path) override {
    return real().open_input(path);
  }
  platform::Opened<platform::InputFile> open_standard_input() override { return real().open_standard_input(); }
  platform::FileId standard_input_id() override { return real().standard_input_id(); }
  // Whatever the name, the job goes to memory: it is a file to the driver.
  platform::OutputKind output_kind(const std::string&) override { return platform::OutputKind::file; }
  platform::FileId output_file_id(const std::string& name) override { return real().output_file_id(name); }
  platform::Opened<platform::OutputSink, platform::OutputFailure> open_output(const std::string&) override {
    return {std::make_unique<MemorySink>(job_), {}};
  }
  platform::Opened<platform::SpoolerProcess, platform::OutputFailure> open_spooler() override {
    return {nullptr, {platform::OutputFailure::no_spooler, {}, {}}};
  }
  bool standard_output_is_terminal() override { return false; }
  std::unique_ptr<platform::InterruptHold> hold_interrupts() override {
    return std::make_unique<platform::InterruptHold>();
  }
  std::optional<int64_t> clock_now() override { return real().clock_now(); }
  std::optional<platform::DateTime> local_time(int64_t seconds) override { return real().local_time(seconds); }
  std::optional<std::string> environment(const std::string& name) override { return real().environment(name); }
  platform::Opened<platform::Module> load_module(const std::string& name) override {
    return real().load_module(name);
  }
  platform::SpoolerQueue spooler_queue(const std::string& name) override { return real().spooler_queue(name); }
  platform::PrinterLanguages printer_languages(const std::string& device_uri) override {
    return real().printer_languages(device_uri);
  }
  platform::Opened<platform::OutputSink> open_pdf_maker(std::unique_ptr<platform::OutputSink> sink) override {
    return real().open_pdf_maker(std::move(sink));
  }

 private:
  static platform::System& real() { return platform::real_system(); }
  std::string& job_;
};

RunResult run_with(platform::System& system, const std::vector<std::string>& words) {
  std::vector<std::string> storage = {"kesto"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);
  MemoryFile out, err;
  RunResult result;
  result.status = run_job(static_cast<int>(storage.size()), argv.data(), system, {out.file, err.file});
  result.out = out.text();
  result.err = err.text();
  return result;
}

// The output name a run uses: the last -o on the command line, or PRN.
std::string output_name(const std::vector<std::string>& words) {
  std::string name = "PRN";
  for (const std::string& w : words)
    if (w.size() >= 2 && w[0] == '-' && (w[1] == 'o' || w[1] == 'O')) name = w.substr(2);
  return name;
}

}  // namespace

RunResult run_kesto(const std::vector<std::string>& words, bool to_output_name) {
  std::string job;
  CapturingSystem capturing(job);
  RunResult result = run_with(to_output_name ? platform::real_system() : capturing, words);
  result.pcl = std::move(job);
  return result;
}

RunResult run_kesto(FakeSystem& system, const std::vector<std::string>& words) {
  RunResult result = run_with(system, words);
  std::string name = output_name(words);
  if (system.output_kind(name) == platform::OutputKind::spooler)
    result.pcl = system.spooler.received;
  else if (auto it = system.outputs.find(name); it != system.outputs.end())
    result.pcl = it->second;
  return result;
}


const char* const banner =
    "Kesto, version 2.6\n"
    "Two-up PCL 5 listings of text files and Forth screens.\n"
    "Landscape, 17 characters per inch, two pages to a sheet.\n"
    "Run without arguments for the list of options.\n"
    "\n";

std::string escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    switch (c) {
      case 27: text += "\\033"; break;
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\f': text += "\\f"; break;
      case '\\': text += "\\\\"; break;
      default:
        if (c < 32 || c > 126) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          text += hex;
        } else {
          text += static_cast<char>(c);
        }
    }
  }
  return text;
}

::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (sizes " << expected.size() << " and " << actual.size()
         << ")\n  expected: ..." << escaped(expected.substr(from, 120)) << "\n  actual:   ..."
         << escaped(actual.substr(from, 120));
}

}  // namespace kesto::testing
