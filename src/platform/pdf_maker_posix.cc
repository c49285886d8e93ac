// SPDX-License-Identifier: MIT
// The job as PDF on POSIX: kesto-preview, found beside this program or on
// PATH, draws the sheets of the PCL job into a PDF, which goes to the print
// spooler in its place. The PCL waits in a temporary file without a name
// until the job is whole, as the spooler's job does, so a run that ends
// early starts nothing. A trial sheet when the output opens shows whether
// this kesto-preview can make PDF at all (it may be built without cairo).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/native.h"
#include "platform/posix_io.h"

namespace kesto::platform::native {
namespace {

const std::string preview_name = "kesto-preview";

bool is_program(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Beside this program first (a build tree, or the bin directory both are
// installed in), then wherever PATH leads.
std::optional<std::string> find_preview() {
  if (std::optional<std::string> dir = program_directory(); dir && is_program(*dir + "/" + preview_name))
    return *dir + "/" + preview_name;
  FoundProgram found = find_on_path(preview_name);
  if (found.error != 0) return std::nullopt;
  return found.path;
}

// kesto-preview --pdf -o - - on the given descriptors (errors < 0: this
// program's standard error). Its signals keep their defaults, unlike lp's:
// until the spooler has the PDF, Ctrl-C still stops the job.
pid_t start_preview(const std::string& program, int input, int output, int errors) {
  ::signal(SIGCHLD, SIG_DFL);
  char* argv[] = {const_cast<char*>("kesto-preview"), const_cast<char*>("--pdf"), const_cast<char*>("-o"),
                  const_cast<char*>("-"), const_cast<char*>("-"), nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    // Without its descriptors it would read or write the wrong file.
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        (errors >= 0 && ::dup2(errors, STDERR_FILENO) < 0))
      ::_exit(127);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(program.c_str(), argv);
    ::_exit(127);
  }
  return pid;
}

std::optional<std::string> wait_for_preview(pid_t pid) {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return "kesto-preview could not be waited for: " + error_text(errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "kesto-preview could not be started";
  if (WIFEXITED(status)) return "kesto-preview failed with exit status " + std::to_string(WEXITSTATUS(status));
  return "kesto-preview was ended by signal " + std::to_string(WTERMSIG(status));
}

// The first line of what a descriptor gives until its end.
std::string first_line(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 4096) text.append(buffer, static_cast<std::size_t>(n));
  }
  return text.substr(0, text.find('\n'));
}

// One sheet with one letter, made into a PDF that goes nowhere: whether
// this kesto-preview makes PDF, and if not, in its own words why.
std::optional<Error> try_preview(const std::string& program) {
  int job[2], words[2];
  if (::pipe2(job, O_CLOEXEC) != 0) return error_of(errno);
  if (::pipe2(words, O_CLOEXEC) != 0) {
    ::close(job[0]);
    ::close(job[1]);
    return error_of(errno);
  }
  const char trial[] = "\033Ex\f\033E";
  std::optional<Error> unwritten = write_all(job[1], trial, sizeof trial - 1);
  ::close(job[1]);
  int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = unwritten || nowhere < 0 ? -1 : start_preview(program, job[0], nowhere, words[1]);
  int error = errno;
  for (int fd : {job[0], nowhere, words[1]})
    if (fd >= 0) ::close(fd);
  std::string said = pid < 0 ? "" : first_line(words[0]);
  ::close(words[0]);
  if (pid < 0) return unwritten ? *unwritten : error_of(error);
  std::optional<std::string> failed = wait_for_preview(pid);
  if (!failed) return std::nullopt;
  return Error{ENOEXEC, program + " cannot make PDF (" + (said.empty() ? *failed : said) + ")"};
}

class PdfMakerSink final : public OutputSink {
 public:
  PdfMakerSink(int fd, std::string program, std::string dir, std::unique_ptr<OutputSink> destination)
      : fd_(fd), program_(std::move(program)), dir_(std::move(dir)), destination_(std::move(destination)) {}
  ~PdfMakerSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PdfMakerSink(const PdfMakerSink&) = delete;
  PdfMakerSink& operator=(const PdfMakerSink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override {
    std::optional<Error> failed = write_all(fd_, data, count);
    if (failed) {
      failed->text += " (in the job's temporary file in " + dir_ + ")";
      incomplete_ = true;
    }
    return failed;
  }
  void set_title(const std::string& title) override { destination_->set_title(title); }
  void set_spooler_options(const std::vector<std::string>& options) override {
    destination_->set_spooler_options(options);
  }
  std::optional<std::string> request_id() const override { return destination_->request_id(); }
  std::optional<Interruption> interrupted() const override { return destination_->interrupted(); }

  // The spooler gets the PDF only when all of it was made; until then its
  // own job is never closed, so nothing reaches lp.
  std::optional<std::string> close() override {
    std::optional<std::string> failed =
        incomplete_ ? std::optional<std::string>("the job was not handed to the print spooler") : make_pdf();
    std::optional<std::string> closed = close_fd(fd_);
    fd_ = -1;
    if (failed || closed) return failed ? failed : closed;
    return destination_->close();
  }

 private:
  std::optional<std::string> make_pdf() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) return "the job's temporary file: " + error_text(errno);
    int pdf[2];
    if (::pipe2(pdf, O_CLOEXEC) != 0) return "kesto-preview could not be started: " + error_text(errno);
    pid_t pid = start_preview(program_, fd_, pdf[1], -1);
    int error = errno;
    ::close(pdf[1]);
    if (pid < 0) {
      ::close(pdf[0]);
      return "kesto-preview could not be started: " + error_text(error);
    }
    std::optional<Error> unwritten = copy_to_destination(pdf[0]);
    ::close(pdf[0]);
    std::optional<std::string> failed = wait_for_preview(pid);
    if (unwritten) return unwritten->text;
    if (failed) return *failed + "; the job was not handed to the print spooler";
    return std::nullopt;
  }

  std::optional<Error> copy_to_destination(int fd) {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return error_of(errno);
      if (n == 0) return std::nullopt;
      if (std::optional<Error> failed = destination_->write(buffer, static_cast<std::size_t>(n))) return failed;
    }
  }

  int fd_;
  std::string program_;
  std::string dir_;
  std::unique_ptr<OutputSink> destination_;
  bool incomplete_ = false;
};

}  // namespace

Opened<OutputSink> open_pdf_maker(std::unique_ptr<OutputSink> destination) {
  std::optional<std::string> program = find_preview();
  if (!program) return {nullptr, Error{ENOENT, preview_name + " is not installed"}};
  if (std::optional<Error> refused = try_preview(*program)) return {nullptr, *refused};
  std::string dir = temporary_place().directory;
  int fd = make_temporary_file(dir);
  if (fd < 0) {
    int error = errno;
    return {nullptr, {error, "a temporary file in " + dir + ": " + error_text(error)}};
  }
  return {std::make_unique<PdfMakerSink>(fd, std::move(*program), std::move(dir), std::move(destination)), {}};
}

}  // namespace kesto::platform::native
