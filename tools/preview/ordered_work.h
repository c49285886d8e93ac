// SPDX-License-Identifier: MIT
// Work done side by side and finished in order: each piece runs on a
// worker thread, and what follows it (writing out what it made) runs on
// the thread that added it, in the order the pieces were added, so the
// output is the same whatever the timing. Few pieces are under way at a
// time, fewer when they are large, so memory holds a few of them.
//
// What is handed over should be small next to the work it takes: a
// piece's data crosses from one processor's cache to another's, which for
// a whole sheet of the page model costs its reading thread more than the
// drawing saves. So a PDF's pages are compressed here, and the pictures
// (a fraction of a long job's sheets, each drawn at length) are drawn here.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kesto::preview {

class OrderedWork {
 public:
  /// What may be under way when add returns: so many pieces a worker,
  /// holding most_bytes at most unless there is only one.
  static constexpr std::size_t pieces_per_worker = 2;
  static constexpr std::size_t most_bytes = 16 * 1024 * 1024;

  /// As many workers as the machine has processors to spare, at most a
  /// few, started once a few pieces have come; none on one processor.
  OrderedWork();
  /// The workers given, started once pieces_alone pieces have run. Without
  /// workers each piece runs as it is added.
  OrderedWork(std::size_t workers, std::size_t pieces_alone);
  /// Waits for the work under way; what follows it does not run.
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  /// Runs work on a worker, then then on this thread once what follows
  /// every piece added before has run. bytes is what the piece holds in
  /// memory. Waits while too much is under way. An exception from work
  /// comes out of the call that would run its then.
  void add(std::function<void()> work, std::function<void()> then, std::size_t bytes);
  /// Runs what follows every piece still under way.
  void finish();

 private:
  struct Piece;
  void work_on();
  void finish_front(std::unique_lock<std::mutex>& lock);
  bool too_busy() const;

  std::mutex mutex_;
  std::condition_variable work_waiting_;  ///< for the workers
  std::condition_variable work_done_;     ///< for the adding thread
  std::deque<std::unique_ptr<Piece>> under_way_;  ///< in the order added
  std::size_t bytes_under_way_ = 0;
  bool stopping_ = false;
  std::size_t workers_wanted_;
  std::size_t pieces_before_workers_;
  std::size_t pieces_alone_ = 0;  ///< run before the workers started
  std::vector<std::thread> threads_;
};

}  // namespace kesto::preview
