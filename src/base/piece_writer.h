// SPDX-License-Identifier: MIT
// A thread that hands the output stream's pieces to the sink while the
// listing goes on: the system's time for the writes then no longer adds to
// the listing's own. The output stream starts one only for a large job.
//
// Invariants:
//   - from start to finish the sink is used by the writer's thread alone,
//     and it is written in the order the pieces were handed over;
//   - after the first failed write no piece is written; finish returns
//     that failure, so the stream reports it as if it had written itself;
//   - a buffer belongs either to the stream (the one it fills) or to the
//     writer (handed over, or written and waiting to be taken again), and
//     there are never more than max_buffers (three: one filling, one being
//     written, one waiting, so that neither side waits on the other's
//     wake-up): hand_over waits for a written one when the writer is that
//     far behind, so memory stays flat;
//   - finish (or the destructor) returns only once every piece handed over
//     is written or dropped and the thread has ended.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system.h"

namespace kesto {

class PieceWriter {
 public:
  explicit PieceWriter(platform::OutputSink& sink);
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  /// Takes the first count bytes of buffer to write, and puts an empty
  /// buffer of the same size in its place, with keep bytes of the old one's
  /// tail, from count on, at its front.
  void hand_over(std::vector<char>& buffer, std::size_t count, std::size_t keep);
  /// Waits for every piece to be written and ends the thread; the first
  /// write that failed, if any.
  std::optional<platform::Error> finish();

 private:
  struct Piece {
    std::vector<char> bytes;
    std::size_t count;
  };
  static constexpr std::size_t max_buffers = 3;

  void run();
  std::vector<char> take_spare(std::size_t size);

  platform::OutputSink& sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> queue_;                // handed over, in order
  std::vector<std::vector<char>> spares_;  // written, to be taken again
  std::size_t buffers_ = 1;                // the stream's own counts
  bool finishing_ = false;
  std::optional<platform::Error> error_;
  std::thread thread_;
};

}  // namespace kesto
