// SPDX-License-Identifier: MIT
// A large regular file read ahead by a thread of its own, so that the
// system's time for the reads no longer adds to the listing's own. Only a
// file whose reads never wait on a person is read so (not a FIFO, a device
// or standard input): the thread may read further than the listing goes.
//
// Invariants:
//   - the file is read by the thread alone, in block_count blocks of
//     read_block_size bytes that go round in order; a block belongs either
//     to the thread (free, or being filled) or to the reader (filled, not
//     yet taken whole);
//   - read delivers the file's bytes in order, then what ended the reads:
//     the end of the file, or the error at the byte where it happened;
//   - each side sleeps only when the other has nothing for it, and is
//     woken only once a batch of blocks is ready for it (or the file has
//     ended), so a large file costs a few wake-ups a megabyte;
//   - the thread allocates nothing (its first allocation would give it an
//     arena of its own), and the destructor returns only once it has ended.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/system.h"

namespace kesto {

/// The size of each read the thread makes: the text reader's own requests.
inline constexpr std::size_t read_block_size = 64 * 1024;

class ReaderThread final : public platform::InputFile {
 public:
  static constexpr std::size_t block_count = 8;
  /// Blocks that a sleeping side waits for before it is woken.
  static constexpr std::size_t batch = 4;

  /// Takes file and starts reading it at once; throws std::system_error,
  /// with file left as it was, when the system will start no thread.
  explicit ReaderThread(std::unique_ptr<platform::InputFile>& file);
  ~ReaderThread() override;
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;

  platform::ReadResult read(char* buffer, std::size_t count) override;
  platform::FileId identity() const override { return identity_; }

 private:
  void run();
  bool take_next_block();

  std::unique_ptr<platform::InputFile> file_;
  platform::FileId identity_;
  std::unique_ptr<char[]> blocks_;
  std::size_t counts_[block_count] = {};

  std::mutex mutex_;
  std::condition_variable filled_, freed_;
  std::size_t produced_ = 0;   ///< blocks the thread has filled
  std::size_t released_ = 0;   ///< blocks the reader has taken whole
  bool ended_ = false;         ///< the thread read the end or an error
  std::optional<platform::Error> error_;
  bool reader_waits_ = false, thread_waits_ = false;
  bool stopping_ = false;

  // The reader's own, outside the lock.
  bool holding_ = false;  ///< a filled block is being taken
  std::size_t at_ = 0;    ///< of the block being taken
  std::thread thread_;
};

}  // namespace kesto
