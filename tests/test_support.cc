// Fixtures for the tests; see test_support.h.
#include "test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "job/run_job.h"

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

}  // namespace

RunResult run_kesto(const std::vector<std::string>& words, bool to_output_name) {
  std::vector<std::string> storage = {"kesto"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);
  MemoryFile out, err;
  RunResult result;
  JobIo io;
  io.console = {out.file, err.file};
  io.capture = to_output_name ? nullptr : &result.pcl;
  result.status = run_job(static_cast<int>(storage.size()), argv.data(), io);
  result.out = out.text();
  result.err = err.text();
  return result;
}

const char* const banner =
    "Kesto, version 2.5\n"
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
