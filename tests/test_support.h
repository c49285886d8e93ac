// SPDX-License-Identifier: MIT
// Shared fixtures: a temporary directory, an in-process run of kesto with
// its output and messages captured, and readable byte diffs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"

namespace kesto::testing {

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// Writes a file below the directory and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

/// Sets (or, with nullptr, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_value_;
  std::string old_value_;
};

struct RunResult {
  int status;
  std::string pcl;  ///< the job, when it was captured
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs kesto in this process with the given words after the program name,
/// on the real system. The job is captured in memory unless to_output_name
/// is set.
RunResult run_kesto(const std::vector<std::string>& words, bool to_output_name = false);
/// Runs kesto on a fake system; pcl is what the output named by -o (PRN
/// unless given) holds after the run, or what lp read from the spooler.
RunResult run_kesto(FakeSystem& system, const std::vector<std::string>& words);

/// The banner every run prints first.
extern const char* const banner;

/// Control bytes written as \033, \r, \n and \f, for readable failures.
std::string escaped(const std::string& bytes);
/// Asserts two byte strings are equal, showing the first difference.
::testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual);

}  // namespace kesto::testing
