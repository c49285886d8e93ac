// SPDX-License-Identifier: MIT
// See piece_writer.h.
#include "base/piece_writer.h"

#include <cstring>
#include <utility>

namespace kesto {

// The thread allocates nothing: a thread's first allocation would give it
// an arena of its own, a good part of the job's memory.
PieceWriter::PieceWriter(platform::OutputSink& sink) : sink_(sink) {
  spares_.reserve(max_buffers);
  thread_ = platform::start_helper_thread([this] { run(); });
}

PieceWriter::~PieceWriter() { finish(); }

void PieceWriter::hand_over(std::vector<char>& buffer, std::size_t count, std::size_t keep) {
  std::vector<char> next = take_spare(buffer.size());
  std::memcpy(next.data(), buffer.data() + count, keep);
  std::swap(buffer, next);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(next), count});
  }
  changed_.notify_all();
}

std::optional<platform::Error> PieceWriter::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  return error_;
}

// A written buffer, or a new one while there are fewer than max_buffers.
std::vector<char> PieceWriter::take_spare(std::size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (spares_.empty() && buffers_ < max_buffers) {
    ++buffers_;
    lock.unlock();
    return std::vector<char>(size);
  }
  changed_.wait(lock, [this] { return !spares_.empty(); });
  std::vector<char> spare = std::move(spares_.back());
  spares_.pop_back();
  return spare;
}

void PieceWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || finishing_; });
    if (queue_.empty()) return;
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    bool failed_before = error_.has_value();
    // The sink is written without the lock, so the stream fills its buffer
    // meanwhile.
    lock.unlock();
    std::optional<platform::Error> failed;
    if (!failed_before) failed = sink_.write(piece.bytes.data(), piece.count);
    lock.lock();
    if (failed) error_ = std::move(failed);
    spares_.push_back(std::move(piece.bytes));
    changed_.notify_all();
  }
}

}  // namespace kesto
