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

// Implements FakeSystem over its public maps and fields, which a test fills beforehand and reads
// afterwards. Opening calls hand out small objects that mostly refer back into the system, so the
// system and the entries they use must outlive them. Writes and closes of outputs and runs of the
// spooler go through shared counters in calls, which faults is compared with to fail a chosen one.
// Errors carry an errno value and its strerror text.
platform::Error error_of(int code) { return {code, std::strerror(code)}; }

class FakeInput final : public platform::InputFile {
 public:
  // Borrows the entry of files rather than copying it, so that entry must not be erased while the
  // input is open.
  FakeInput(const FakeSystem::File& file, platform::FileId id) : file_(file), id_(id), named_(true) {}
  // Takes the content over, and file_ then refers to the object's own copy; read works alike for
  // both kinds.
  explicit FakeInput(FakeSystem::File&& own) : own_(std::move(own)), file_(own_) {}
  platform::FileId identity() const override { return id_; }
  std::optional<uint64_t> regular_file_size() const override {
    // Standard input reports no size, so a caller has to read it to its end.
    if (!named_) return std::nullopt;
    return file_.content.size();
  }
  platform::ReadResult read(char* buffer, std::size_t count) override {
    std::size_t end = file_.content.size();
    // With 10 bytes, fails_after 4 and a count of 8, the first read gives 4 bytes and the next one
    // the error. If fails_after lies beyond the content, reading ends normally and the error never
    // comes.
    if (file_.fails_after) {
      if (at_ >= *file_.fails_after) return {0, error_of(file_.read_error)};
      end = std::min(end, *file_.fails_after);
    }
    // The inner min keeps the subtraction from wrapping below zero when the position is past the
    // end.
    std::size_t n = std::min(count, end - std::min(end, at_));
    std::memcpy(buffer, file_.content.data() + at_, n);
    at_ += n;
    return {n, std::nullopt};
  }

 private:
  FakeSystem::File own_;
  const FakeSystem::File& file_;
  platform::FileId id_;
  bool named_ = false;  ///< a file of files, not standard input
  std::size_t at_ = 0;
};

// The calls of a kind are counted, and the one the faults name fails.
bool fails(int& calls, int failing) { return ++calls == failing; }

// A file output keeps the old bytes until a close after no failure; standard
// output takes the bytes as they come.
class FakeOutput final : public platform::OutputSink {
 public:
  FakeOutput(FakeSystem& system, std::string& bytes, bool direct, platform::FileId id)
      : system_(system), bytes_(bytes), direct_(direct), id_(id) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    if (fails(system_.calls.writes, system_.faults.write)) {
      // Remembered until close: one failed write keeps the job from replacing the old bytes, even
      // if later writes succeed.
      incomplete_ = true;
      return error_of(ENOSPC);
    }
    (direct_ ? bytes_ : job_).append(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override {
    // A failed close returns before the job is stored, so a file output keeps its old content.
    if (fails(system_.calls.closes, system_.faults.close)) return std::strerror(EIO);
    if (!direct_ && !incomplete_) bytes_ = job_;
    return std::nullopt;
  }
  platform::FileId identity() const override { return id_; }
  std::optional<std::size_t> widen_pipe(std::size_t bytes) override {
    system_.pipe_widenings.push_back(bytes);
    return std::nullopt;
  }

 private:
  FakeSystem& system_;
  std::string& bytes_;
  bool direct_;
  platform::FileId id_;
  std::string job_;
  bool incomplete_ = false;
};

// lp's stand-in: it keeps the job and does what FakeSpooler says.
class FakeSpoolerProcess final : public platform::SpoolerProcess {
 public:
  explicit FakeSpoolerProcess(FakeSystem& system) : system_(system) {}
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    // Counts with the same counter as the writes of ordinary outputs, so a fault's number runs
    // across both.
    if (fails(system_.calls.writes, system_.faults.write)) return error_of(ENOSPC);
    job_.append(data, count);
    return std::nullopt;
  }
  const platform::TemporaryPlace& place() const override { return place_; }
  std::optional<int> pending_signal() override { return system_.spooler.pending_signal; }
  platform::SpoolerRun run(const std::vector<std::string>& arguments) override;

 private:
  FakeSystem& system_;
  platform::TemporaryPlace place_{"/tmp", false};
  std::string job_;
};

platform::SpoolerRun FakeSpoolerProcess::run(const std::vector<std::string>& arguments) {
  platform::SpoolerRun run;
  // A run that cannot start leaves spooler.runs and spooler.received untouched.
  if (fails(system_.calls.hand_overs, system_.faults.hand_over)) {
    run.end = platform::SpoolerRun::not_started;
    run.error = error_of(EAGAIN);
    return run;
  }
  FakeSpooler& lp = system_.spooler;
  lp.runs.push_back(arguments);
  // With reads 3 and a job of 10 bytes, received holds 3 bytes, bytes_read is 3 and job_size 10. A
  // limit above the job's size is clipped by substr.
  lp.received = job_.substr(0, lp.reads.value_or(job_.size()));
  run.bytes_read = lp.received.size();
  run.job_size = job_.size();
  run.answer = lp.answer;
  run.interrupted_by = lp.signal_during.value_or(0);
  // A signal that cuts lp short wins over killed_by and exit_status. When lp finishes after the
  // signal, interrupted_by is still set, but the end comes from the branches below.
  if (lp.signal_during && !lp.finishes_after_signal) {
    run.end = platform::SpoolerRun::cut_short;
  } else if (lp.killed_by) {
    run.end = platform::SpoolerRun::killed;
    run.number = *lp.killed_by;
  } else {
    run.number = lp.exit_status;
  }
  return run;
}

class FakeModule final : public platform::Module {
 public:
  explicit FakeModule(const std::map<std::string, const void*>& symbols) : symbols_(symbols) {}
  const void* symbol(const std::string& name) override {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
  }

 private:
  // Refers to the system's own map, so symbols changed after loading are seen, and the module's
  // entry must stay in place.
  const std::map<std::string, const void*>& symbols_;
};

platform::FoundFile found(const std::string& path, platform::FileId id, bool matched) {
  // The second field is the name without its directories: "dir/a.txt" gives "a.txt", and a path
  // without a slash is given whole.
  std::string::size_type slash = path.rfind('/');
  return {path, slash == std::string::npos ? path : path.substr(slash + 1), id, matched};
}

}  // namespace

std::unique_ptr<platform::FileCursor> FakeSystem::search_files(const std::string& argument) {
  ++searches;
  // Runs after the count and before the listing, so this very search already sees what the hook
  // changed.
  if (on_search) on_search(*this);
  return std::make_unique<platform::ListedFiles>(listed_files(argument));
}

platform::FileSearch FakeSystem::listed_files(const std::string& argument) {
  platform::FileSearch search;
  // An exact path is tried first, so a file whose name contains '*' can be found by that name and
  // is not marked as matched by a pattern.
  for (const auto& [path, file] : files)
    if (path == argument) return {{found(path, file_id(path), false)}, {}};
  // FNM_PATHNAME keeps wildcards from crossing a slash: "*.txt" finds "a.txt" but not "dir/a.txt".
  for (const auto& [path, file] : files)
    if (::fnmatch(argument.c_str(), path.c_str(), FNM_PATHNAME) == 0)
      search.files.push_back(found(path, file_id(path), true));
  // Reached after pattern matches too, so a filled not_found does not by itself mean that files is
  // empty.
  if (directories.count(argument) != 0)
    search.not_found = {platform::NotFound::directory, {}};
  else if (argument.find_first_of("*?[") != std::string::npos)
    search.not_found = {platform::NotFound::no_match, {}};
  else
    search.not_found = {platform::NotFound::system_error, error_of(ENOENT)};
  return search;
}

platform::FileId FakeSystem::file_id(const std::string& path) const {
  auto it = files.find(path);
  if (it == files.end()) return {};
  if (it->second.id) return *it->second.id;
  // The number follows the place in the sorted map: with "a" and "c", "c" is 2, but adding "b"
  // makes it 3. A test that adds or erases files during a run should set id to keep identities
  // steady.
  return {1, static_cast<uint64_t>(std::distance(files.begin(), it)) + 1};
}

platform::Opened<platform::InputFile> FakeSystem::open_standard_input() {
  if (!standard_input) return {nullptr, error_of(EBADF)};
  FakeSystem::File input;
  // A copy, so each opening starts again at the first byte.
  input.content = *standard_input;
  if (standard_input_read_error) {
    // Zero makes the very first read fail, before any content is given.
    input.fails_after = 0;
    input.read_error = *standard_input_read_error;
  }
  return {std::make_unique<FakeInput>(std::move(input)), {}};
}

platform::FileId FakeSystem::standard_input_id() { return file_id(standard_input_path); }

platform::OutputKind FakeSystem::output_kind(const std::string& name) {
  // The emptiness check keeps an empty output name from counting as standard output when no path
  // is set.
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
      // Uses the path behind standard output, since the name may be just "-", which need not be a
      // key of files.
      return file_id(standard_output_path);
    case platform::OutputKind::file:
      break;
  }
  return file_id(name);
}

std::unique_ptr<platform::InterruptHold> FakeSystem::hold_interrupts() {
  ++interrupt_holds;
  return std::make_unique<platform::InterruptHold>();
}

platform::Opened<platform::InputFile> FakeSystem::open_input(const std::string& path) {
  auto it = files.find(path);
  // A vanishing file is still listed by a search and fails only here, with the same error as a
  // path that was never there.
  if (it == files.end() || it->second.vanishes) return {nullptr, error_of(ENOENT)};
  if (it->second.refuses_opening) return {nullptr, error_of(*it->second.refuses_opening)};
  return {std::make_unique<FakeInput>(it->second, file_id(path)), {}};
}

platform::Opened<platform::OutputSink, platform::OutputFailure> FakeSystem::open_output(const std::string& name) {
  // Refused before outputs is touched, so the name gets no entry there.
  if (auto refused = refused_outputs.find(name); refused != refused_outputs.end())
    return {nullptr, {platform::OutputFailure::cannot_open, error_of(refused->second), {}}};
  bool direct = output_kind(name) == platform::OutputKind::standard_output;
  // Creates an empty entry if there is none, even before anything is written. References into a
  // std::map survive later insertions, so several outputs can be open together.
  std::string& bytes = outputs[name];
  // Standard output starts empty at each opening; a file output keeps its earlier bytes until a
  // successful close.
  if (direct) bytes.clear();
  // Looked up with count first, because indexing alone would add an entry to output_ids.
  platform::FileId id = output_ids.count(name) != 0 ? output_ids[name] : platform::FileId{};
  return {std::make_unique<FakeOutput>(*this, bytes, direct, id), {}};
}

platform::Opened<platform::SpoolerProcess, platform::OutputFailure> FakeSystem::open_spooler() {
  if (spooler.refusal) return {nullptr, *spooler.refusal};
  return {std::make_unique<FakeSpoolerProcess>(*this), {}};
}

std::optional<int64_t> FakeSystem::clock_now() {
  ++clock_readings;
  return clock();
}

std::optional<platform::DateTime> FakeSystem::local_time(int64_t seconds) {
  // With the default clock at 9:05 UTC, an offset of 3600 gives 10:05.
  return utc_date_time(seconds + local_offset);
}

std::optional<std::string> FakeSystem::environment(const std::string& name) {
  auto it = environment_values.find(name);
  if (it == environment_values.end()) return std::nullopt;
  return it->second;
}

platform::Opened<platform::Module> FakeSystem::load_module(const std::string& name) {
  // Noted before the checks, so failed requests are recorded as well; a refusal then wins over an
  // entry in modules.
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
    // The whole job goes on as a single write, so "abc" arrives as "PDF of abc" and counts once in
    // calls.writes when the destination is one of the fake's outputs. If that write fails, the
    // destination is not closed and its error text is returned.
    std::string pdf = "PDF of " + pcl_;
    if (auto failed = destination_->write(pdf.data(), pdf.size())) return failed->text;
    return destination_->close();
  }
  void set_title(const std::string& title) override { destination_->set_title(title); }
  std::optional<std::string> request_id() const override { return destination_->request_id(); }
  void set_spooler_options(const std::vector<std::string>& options) override {
    destination_->set_spooler_options(options);
  }
  std::optional<platform::Interruption> interrupted() const override { return destination_->interrupted(); }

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
  // The destination was passed by value, so a refusal destroys it without closing it.
  if (pdf_maker_refusal) return {nullptr, *pdf_maker_refusal};
  return {std::make_unique<FakePdfMaker>(std::move(destination)), {}};
}

std::function<std::optional<int64_t>()> stepping_clock(int64_t start, int64_t step) {
  // The lambda owns its next value: start 100 and step 5 give 100, 105, 110. Copying the function
  // copies the current position, and the copies then advance separately.
  return [next = start, step]() mutable {
    int64_t now = next;
    next += step;
    return std::optional<int64_t>(now);
  };
}

}  // namespace kesto::testing
