// SPDX-License-Identifier: MIT
// The print spooler on POSIX. The job is written to an unlinked temporary
// file and handed to lp only when it is whole, so a run that ends early
// (Ctrl-C, a kill, a crash) leaves nothing in the queue and prints nothing:
// the file goes with the process. lp is found on PATH when the output
// opens, so a missing spooler is known before any work is done.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/native.h"
#include "platform/posix_io.h"

extern char** environ;

namespace kesto::platform::native {
namespace {

// SIGCHLD left ignored by whoever started kesto survives exec, and with it
// the system discards the spooler's exit status, so it could not be awaited.
void keep_child_statuses() { ::signal(SIGCHLD, SIG_DFL); }

struct FoundProgram {
  std::string path;
  std::optional<Error> error;
};

// lp as execvp would find it, but looked up now rather than at the end.
FoundProgram find_lp() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/bin:/usr/bin";
  int error = ENOENT;
  for (std::string::size_type start = 0;;) {
    std::string::size_type end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/lp";
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return {candidate, std::nullopt};
      error = EACCES;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (error == ENOENT) return {{}, error_of(ENOENT)};
  return {{}, Error{error, "lp: " + error_text(error)}};
}

}  // namespace

std::string temporary_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// O_TMPFILE makes a file that never has a name; where the file system
// cannot, a named one is unlinked at once.
int make_temporary_file(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = dir + "/kesto-job-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

namespace {

// CUPS takes a job name of at most 255 bytes of UTF-8 without control
// characters; anything else would make it refuse the job.
std::size_t utf8_length(const std::string& text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80             ? 1
                       : (lead & 0xe0) == 0xc0 ? 2
                       : (lead & 0xf0) == 0xe0 ? 3
                       : (lead & 0xf8) == 0xf0 ? 4
                                               : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
  return length;
}

std::string spooler_title(const std::string& text) {
  std::string title;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8_length(text, at);
    unsigned char c = static_cast<unsigned char>(text[at]);
    std::string piece = length == 0 || c < 0x20 || c == 0x7f ? "?" : text.substr(at, length);
    at += length == 0 ? 1 : length;
    if (title.size() + piece.size() > 255) break;
    title += piece;
  }
  return title;
}

// lp answers "request id is alpha-12 (1 file(s))".
std::optional<std::string> request_id_in(const std::string& answer) {
  const std::string lead = "request id is ";
  std::string::size_type at = answer.find(lead);
  if (at == std::string::npos) return std::nullopt;
  at += lead.size();
  std::string::size_type end = answer.find_first_of(" \t\r\n", at);
  std::string id = answer.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<std::string> wait_for_spooler(pid_t pid) {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return "the print spooler (lp) could not be waited for: " + error_text(errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (WIFEXITED(status))
    return "the print spooler (lp) failed with exit status " + std::to_string(WEXITSTATUS(status));
  return "the print spooler (lp) was ended by signal " + std::to_string(WTERMSIG(status));
}

bool interrupt_waiting() {
  sigset_t waiting;
  if (::sigpending(&waiting) != 0) return false;
  return sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGTERM) == 1 ||
         sigismember(&waiting, SIGHUP) == 1;
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    if (text.size() < 65536) text.append(buffer, static_cast<std::size_t>(n));
  }
}

class SpoolerSink final : public OutputSink {
 public:
  SpoolerSink(int fd, std::string lp, std::string dir) : fd_(fd), lp_(std::move(lp)), dir_(std::move(dir)) {}
  ~SpoolerSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  SpoolerSink(const SpoolerSink&) = delete;
  SpoolerSink& operator=(const SpoolerSink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override {
    std::optional<Error> failed = write_all(fd_, data, count);
    if (failed) {
      failed->text += " (in the job's temporary file in " + dir_ + ")";
      incomplete_ = true;
    }
    return failed;
  }
  void set_title(const std::string& title) override { title_ = spooler_title(title); }
  void set_spooler_options(const std::vector<std::string>& options) override { options_ = options; }
  std::optional<std::string> request_id() const override { return request_id_; }

  // lp gets the job only when all of it was written.
  std::optional<std::string> close() override {
    std::optional<std::string> failed =
        incomplete_ ? std::optional<std::string>("the job was not handed to the print spooler") : hand_over();
    std::optional<std::string> closed = close_fd(fd_);
    fd_ = -1;
    return failed ? failed : closed;
  }

 private:
  std::optional<std::string> hand_over() {
    // A signal that came before lp has the job still ends the run with
    // nothing printed, once the hold that keeps it waiting goes.
    if (interrupt_waiting()) return "interrupted: the job was not handed to the print spooler";
    struct stat st;
    if (::fstat(fd_, &st) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
      return "the job's temporary file: " + error_text(errno);
    int answer_pipe[2];
    if (::pipe2(answer_pipe, O_CLOEXEC) != 0)
      return "the print spooler (lp) could not be started: " + error_text(errno);
    std::optional<std::string> failed = run_lp(answer_pipe);
    if (failed) return failed;
    off_t read_to = ::lseek(fd_, 0, SEEK_CUR);
    if (read_to >= 0 && read_to < st.st_size)
      return "the print spooler (lp) ended without reading the whole job (" + std::to_string(read_to) + " of " +
             std::to_string(st.st_size) + " bytes)";
    return std::nullopt;
  }

  // lp reads the job from the start of the file and writes its answer into
  // the pipe. It ignores the signals that end a run: from the moment it has
  // the job, a Ctrl-C meant for kesto must not cut the handover short. The
  // disposition survives exec and any shell between, as a mask would not.
  std::optional<std::string> run_lp(int answer_pipe[2]) {
    keep_child_statuses();
    // No shell, and the title is one word after -t: nothing in it can reach
    // lp as an option. The route's words follow ("-o raw" passes the PCL
    // through untouched).
    std::vector<char*> argv = {const_cast<char*>("lp"), const_cast<char*>("-t"), title_.data()};
    for (std::string& option : options_) argv.push_back(option.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fd_, STDIN_FILENO);
      ::dup2(answer_pipe[1], STDOUT_FILENO);
      for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_IGN);
      ::signal(SIGPIPE, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(lp_.c_str(), argv.data(), environ);
      ::_exit(127);
    }
    int error = errno;
    ::close(answer_pipe[1]);
    if (pid < 0) {
      ::close(answer_pipe[0]);
      return "the print spooler (lp) could not be started: " + error_text(error);
    }
    std::string answer = read_all(answer_pipe[0]);
    ::close(answer_pipe[0]);
    std::optional<std::string> failed = wait_for_spooler(pid);
    if (!failed) request_id_ = request_id_in(answer);
    return failed;
  }

  int fd_;
  std::string lp_;
  std::string dir_;
  std::string title_ = "kesto";
  std::vector<std::string> options_ = {"-o", "raw"};
  bool incomplete_ = false;
  std::optional<std::string> request_id_;
};

}  // namespace

Opened<OutputSink> open_spooler() {
  FoundProgram lp = find_lp();
  if (lp.error) return {nullptr, *lp.error};
  std::string dir = temporary_directory();
  int fd = make_temporary_file(dir);
  if (fd < 0) {
    int error = errno;
    return {nullptr, {error, "a temporary file in " + dir + ": " + error_text(error)}};
  }
  return {std::make_unique<SpoolerSink>(fd, std::move(lp.path), std::move(dir)), {}};
}

}  // namespace kesto::platform::native
