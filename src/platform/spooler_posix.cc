// SPDX-License-Identifier: MIT
// The print spooler on POSIX: lp found on PATH when the output opens, so a
// missing spooler is known before any work is done, and the job written to
// an unlinked temporary file, so that a run that ends early (Ctrl-C, a
// kill, a crash) leaves nothing in the queue and prints nothing: the file
// goes with the process. Running lp is lp_run_posix.cc.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/lp_run_posix.h"
#include "platform/native.h"
#include "platform/posix_io.h"
#include "platform/signals_posix.h"

namespace kesto::platform::native {
namespace {

// lp, or why the spooler cannot be had.
std::optional<OutputFailure> lp_failure(const FoundProgram& lp) {
  if (lp.error == 0) return std::nullopt;
  OutputFailure::Why why = lp.error == ENOENT ? OutputFailure::no_spooler : OutputFailure::spooler_not_runnable;
  return OutputFailure{why, error_of(lp.error), {}};
}

}  // namespace

TemporaryPlace temporary_place() {
  const char* dir = std::getenv("TMPDIR");
  if (dir != nullptr && *dir != '\0') return {dir, true};
  return {"/tmp", false};
}

// O_TMPFILE makes a file that never has a name; where the file system
// cannot, a named one is unlinked at once, with the signals held meanwhile.
int make_temporary_file(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = dir + "/kesto-job-XXXXXX";
  BlockedSignals held;
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

namespace {

class PosixSpooler final : public SpoolerProcess {
 public:
  PosixSpooler(int fd, std::string lp, TemporaryPlace place) : fd_(fd), lp_(std::move(lp)), place_(std::move(place)) {}
  ~PosixSpooler() override { ::close(fd_); }
  PosixSpooler(const PosixSpooler&) = delete;
  PosixSpooler& operator=(const PosixSpooler&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override { return write_all(fd_, data, count); }
  const TemporaryPlace& place() const override { return place_; }
  std::optional<int> pending_signal() override { return pending_ending_signal(); }
  SpoolerRun run(const std::vector<std::string>& arguments) override { return run_lp(lp_, arguments, fd_); }

 private:
  int fd_;
  std::string lp_;
  TemporaryPlace place_;
};

}  // namespace

Opened<SpoolerProcess, OutputFailure> open_spooler() {
  // A write to the job's file never breaks a pipe, but the messages may.
  ::signal(SIGPIPE, SIG_IGN);
  FoundProgram lp = find_on_path("lp");
  if (std::optional<OutputFailure> failure = lp_failure(lp)) return {nullptr, *failure};
  TemporaryPlace place = temporary_place();
  int fd = make_temporary_file(place.directory);
  if (fd < 0) return {nullptr, {OutputFailure::temporary_file, error_of(errno), place}};
  return {std::make_unique<PosixSpooler>(fd, std::move(lp.path), std::move(place)), {}};
}

}  // namespace kesto::platform::native
