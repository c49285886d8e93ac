// SPDX-License-Identifier: MIT
// Writing a file of the preview; see output_file.h.
#include "preview/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kesto::preview {
namespace {

std::string shown(const std::string& path) { return path == "-" ? "standard output" : path; }

// A name that does not exist yet is made as a regular file.
bool is_regular_or_new(const std::string& path, mode_t& mode) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
    return errno == ENOENT;
  }
  mode = status.st_mode & 07777;
  return S_ISREG(status.st_mode);
}

// The temporary file beside the name: "dir/.name.XXXXXX".
std::FILE* temporary_beside(const std::string& path, mode_t mode, std::string& temporary) {
  std::filesystem::path name(path);
  temporary = (name.parent_path() / ("." + name.filename().string() + ".XXXXXX")).string();
  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return nullptr;
  std::FILE* file = fchmod(descriptor, mode) == 0 ? fdopen(descriptor, "wb") : nullptr;
  if (file == nullptr) {
    int saved = errno;
    close(descriptor);
    unlink(temporary.c_str());
    errno = saved;
  }
  return file;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string& failure) {
  if (path == "-") return std::unique_ptr<OutputFile>(new OutputFile(path, stdout, ""));
  mode_t mode = 0;
  std::string temporary;
  std::FILE* file = is_regular_or_new(path, mode) ? temporary_beside(path, mode, temporary)
                                                  : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    failure = "cannot create " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(path, file, temporary));
}

OutputFile::OutputFile(std::string path, std::FILE* file, std::string temporary)
    : path_(std::move(path)), file_(file), temporary_(std::move(temporary)) {}

OutputFile::~OutputFile() {
  if (closed_) return;
  if (file_ != stdout) std::fclose(file_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool OutputFile::write(std::string_view bytes) {
  if (errno_ != 0) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  errno_ = errno != 0 ? errno : EIO;
  return false;
}

std::optional<std::string> OutputFile::commit() {
  closed_ = true;
  bool flushed = std::fflush(file_) == 0;
  if (errno_ == 0 && !flushed) errno_ = errno;
  if (file_ != stdout && std::fclose(file_) != 0 && errno_ == 0) errno_ = errno;
  if (errno_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) errno_ = errno;
  if (errno_ == 0) return std::nullopt;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  return "cannot write " + shown(path_) + ": " + std::strerror(errno_);
}

std::optional<std::string> write_output(const std::string& path, std::string_view bytes) {
  std::string failure;
  std::unique_ptr<OutputFile> file = OutputFile::open(path, failure);
  if (!file) return failure;
  file->write(bytes);
  return file->commit();
}

}  // namespace kesto::preview
