// SPDX-License-Identifier: MIT
// Work finished in order; see ordered_work.h.
#include "preview/ordered_work.h"

#include <algorithm>
#include <utility>

namespace kesto::preview {
namespace {

constexpr std::size_t most_workers = 4;
/// A short job is done alone: starting the workers would take longer.
constexpr std::size_t pieces_before_workers = 3;

std::size_t workers_to_spare() {
  unsigned processors = std::thread::hardware_concurrency();
  return processors > 1 ? std::min<std::size_t>(most_workers, processors - 1) : 0;
}

}  // namespace

struct OrderedWork::Piece {
  std::function<void()> work;
  std::function<void()> then;
  std::size_t bytes = 0;
  bool started = false;
  bool done = false;
  std::exception_ptr failure;
};

OrderedWork::OrderedWork() : OrderedWork(workers_to_spare(), pieces_before_workers) {}

OrderedWork::OrderedWork(std::size_t workers, std::size_t pieces_alone)
    : workers_wanted_(workers), pieces_before_workers_(pieces_alone) {}

OrderedWork::~OrderedWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_waiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void OrderedWork::add(std::function<void()> work, std::function<void()> then, std::size_t bytes) {
  if (threads_.empty() && (workers_wanted_ == 0 || ++pieces_alone_ <= pieces_before_workers_)) {
    work();
    then();
    return;
  }
  while (threads_.size() < workers_wanted_) threads_.emplace_back([this] { work_on(); });
  auto piece = std::make_unique<Piece>();
  piece->work = std::move(work);
  piece->then = std::move(then);
  piece->bytes = bytes;
  std::unique_lock<std::mutex> lock(mutex_);
  bytes_under_way_ += bytes;
  under_way_.push_back(std::move(piece));
  work_waiting_.notify_one();
  while (!under_way_.empty() && (under_way_.front()->done || too_busy())) finish_front(lock);
}

void OrderedWork::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!under_way_.empty()) finish_front(lock);
}

// One piece under way past the limit is let through, however large.
bool OrderedWork::too_busy() const {
  return under_way_.size() > pieces_per_worker * threads_.size() ||
         (under_way_.size() > 1 && bytes_under_way_ > most_bytes);
}

// Waits for the first piece under way and runs what follows it.
void OrderedWork::finish_front(std::unique_lock<std::mutex>& lock) {
  work_done_.wait(lock, [this] { return under_way_.front()->done; });
  std::unique_ptr<Piece> piece = std::move(under_way_.front());
  under_way_.pop_front();
  bytes_under_way_ -= piece->bytes;
  lock.unlock();
  if (piece->failure) std::rethrow_exception(piece->failure);
  piece->then();
  lock.lock();
}

void OrderedWork::work_on() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto waiting = under_way_.end();
    work_waiting_.wait(lock, [&] {
      waiting = std::find_if(under_way_.begin(), under_way_.end(), [](const auto& piece) { return !piece->started; });
      return stopping_ || waiting != under_way_.end();
    });
    if (stopping_) return;
    Piece& piece = **waiting;
    piece.started = true;
    lock.unlock();
    try {
      piece.work();
    } catch (...) {
      piece.failure = std::current_exception();
    }
    lock.lock();
    piece.done = true;
    work_done_.notify_one();
  }
}

}  // namespace kesto::preview
