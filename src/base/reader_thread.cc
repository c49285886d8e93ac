// SPDX-License-Identifier: MIT
// See reader_thread.h.
#include "base/reader_thread.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace kesto {

ReaderThread::ReaderThread(std::unique_ptr<platform::InputFile>& file)
    : identity_(file->identity()), blocks_(std::make_unique_for_overwrite<char[]>(block_count * read_block_size)) {
  file_ = std::move(file);
  try {
    thread_ = platform::start_helper_thread([this] { run(); });
  } catch (const std::system_error&) {
    file = std::move(file_);
    throw;
  }
}

ReaderThread::~ReaderThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  freed_.notify_one();
  thread_.join();
}

void ReaderThread::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (produced_ - released_ == block_count) {
      thread_waits_ = true;
      freed_.wait(lock, [this] { return stopping_ || block_count - (produced_ - released_) >= batch; });
      thread_waits_ = false;
    }
    if (stopping_) return;
    std::size_t slot = produced_ % block_count;
    // The file is read without the lock, so the reader takes blocks meanwhile.
    lock.unlock();
    platform::ReadResult read = file_->read(blocks_.get() + slot * read_block_size, read_block_size);
    lock.lock();
    if (read.count == 0) {
      ended_ = true;
      error_ = std::move(read.error);
    } else {
      counts_[slot] = read.count;
      ++produced_;
    }
    if (reader_waits_ && (ended_ || produced_ - released_ >= batch)) filled_.notify_one();
    if (ended_) return;
  }
}

// Lets go of the block taken whole and waits for the next; false when the
// thread has read all there is.
bool ReaderThread::take_next_block() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (holding_) {
    ++released_;
    holding_ = false;
    at_ = 0;
    if (thread_waits_ && block_count - (produced_ - released_) >= batch) freed_.notify_one();
  }
  if (produced_ == released_ && !ended_) {
    reader_waits_ = true;
    filled_.wait(lock, [this] { return ended_ || produced_ - released_ >= batch; });
    reader_waits_ = false;
  }
  holding_ = produced_ > released_;
  return holding_;
}

platform::ReadResult ReaderThread::read(char* buffer, std::size_t count) {
  std::size_t slot = released_ % block_count;
  if (!holding_ || at_ == counts_[slot]) {
    if (!take_next_block()) {
      std::lock_guard<std::mutex> lock(mutex_);
      return {0, error_};
    }
    slot = released_ % block_count;
  }
  std::size_t n = std::min(count, counts_[slot] - at_);
  std::memcpy(buffer, blocks_.get() + slot * read_block_size + at_, n);
  at_ += n;
  return {n, std::nullopt};
}

}  // namespace kesto
