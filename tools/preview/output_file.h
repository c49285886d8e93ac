// SPDX-License-Identifier: MIT
// A file the preview writes, as it is drawn. A regular file is written
// beside its name and put in place only once it is complete, so a job that
// fails half way leaves the file that was there; standard output and
// devices are written directly.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kesto::preview {

class OutputFile {
 public:
  /// "-" for standard output. The message when the file cannot be made.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string& failure);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// False once a write failed; nothing more is written then.
  bool write(std::string_view bytes);
  /// Flushes and closes the file and puts it in place; the message of
  /// the first failure, which leaves the file as it was.
  std::optional<std::string> commit();

 private:
  OutputFile(std::string path, std::FILE* file, std::string temporary);
  std::string path_;
  std::FILE* file_;
  std::string temporary_;  ///< empty when the file is written directly
  int errno_ = 0;          ///< of the first failed write
  bool closed_ = false;
};

/// Writes the whole of bytes to path; the message on failure.
std::optional<std::string> write_output(const std::string& path, std::string_view bytes);

}  // namespace kesto::preview
