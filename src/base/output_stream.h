// SPDX-License-Identifier: MIT
// The job's output: one buffer in front of the sink. Every byte of the job
// passes here, so the per-byte calls are inline.
//
// The sink gets the job in whole pieces of piece_size bytes, each at an
// offset that is a multiple of piece_size, and only the last write of a
// job (flush) may be shorter: a file system takes such writes measurably
// faster than ones a few bytes short. The buffer holds a piece and a little
// more, so that a piece is always whole before the room runs out:
//   - bytes [0, used) of buffer are the job's next bytes, not yet sent;
//   - buffer.size() - used is the room: whoever writes into the buffer
//     directly (the text printer does) may fill that much and then advance
//     used by what it wrote, never past buffer.size();
//   - the whole pieces go to the sink only when a put finds too little room
//     (or at flush); the bytes after them move to the front of the buffer,
//     so the room is then at least piece_size.
// A stream without a sink (open_collecting) keeps all it is given, its
// buffer growing: bytes prepared once with the same writers and put often.
// A large job's pieces go to the sink through a PieceWriter's thread
// (piece_writer.h), which swaps in another buffer of the same size; so
// whoever writes into the buffer directly takes buffer.data() afresh after
// every put.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kesto {

/// The size of every write but the job's last.
inline constexpr std::size_t piece_size = 256 * 1024;
/// The buffer's room beyond a piece: more than the text printer asks for a
/// line (a few hundred bytes at most, with -u), so that its fast path keeps
/// running until the piece is whole. What lies beyond the piece then moves
/// to the front, so small is cheap. Also the most that room_for is asked.
inline constexpr std::size_t buffer_slack = 4 * 1024;

class PieceWriter;

/// What becomes of the bytes put from passage_from on. A range of sheets
/// leaves the job's other sheets out (passage.h); without one, every byte
/// is sent.
enum class Passage : uint8_t {
  send,  ///< they are the job's
  drop,  ///< a sheet outside the range: they go nowhere
  hold,  ///< a sheet that may yet join the range: they wait
};

struct OutputStream {
  OutputStream();
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  platform::OutputSink* sink = nullptr;
  std::vector<char> buffer;
  std::size_t used = 0;
  std::optional<platform::Error> error;  ///< the first write the system refused
  std::size_t pieces = 0;                ///< handed to the sink so far
  /// The sink as the writer's thread writes it, which tells writer_failed
  /// at once; error learns the failure only when the writer is joined.
  std::unique_ptr<platform::OutputSink> watched_sink;
  std::atomic<bool> writer_failed{false};
  /// Writes the pieces of a large job from its first few on.
  std::unique_ptr<PieceWriter> writer;
  bool writer_refused = false;  ///< the system would start no thread

  Passage passage = Passage::send;
  std::size_t passage_from = 0;  ///< where in buffer the bytes dropped or held begin
  /// Before the range's first sheet nothing reaches the sink: the job's own
  /// bytes wait in buffer, which grows as a collecting stream's does.
  bool withheld = false;
  std::string held;            ///< held bytes moved out of buffer to make room
  std::string held_job_bytes;  ///< job-level bytes put while holding
};

void open_stream(OutputStream& out, platform::OutputSink& sink);
/// A stream that collects its bytes in buffer[0, used).
void open_collecting(OutputStream& out);
/// The bytes that write puts on a stream, as text to put again and again.
template <typename Writer>
std::string prepared_bytes(Writer write) {
  OutputStream collected;
  open_collecting(collected);
  write(collected);
  return std::string(collected.buffer.data(), collected.used);
}
/// Whether a write has failed: nothing more of the job reaches the sink,
/// so a printer need read no further.
inline bool output_failed(const OutputStream& out) {
  return out.error.has_value() || out.writer_failed.load(std::memory_order_relaxed);
}
/// Hands every buffered byte to the sink, remembering the first failure;
/// the write may be shorter than a piece, so it ends the job's writes.
void flush(OutputStream& out);
/// Flushes and closes the sink; the reason when the close failed. A write
/// error stays in error.
std::optional<std::string> close_stream(OutputStream& out);
/// Hands the whole pieces to the sink and moves the rest to the front.
void send_pieces(OutputStream& out);
/// put for bytes that do not fit in the room left.
void put_slowly(OutputStream& out, const char* data, std::size_t count);
/// room_for when the room left is too small.
void make_room(OutputStream& out, std::size_t count);

/// Where a writer that stores into the buffer itself may put count bytes
/// (at most buffer_slack), before it advances used by what it wrote.
inline char* room_for(OutputStream& out, std::size_t count) {
  if (out.buffer.size() - out.used < count) make_room(out, count);
  return out.buffer.data() + out.used;
}

inline void put(OutputStream& out, char c) {
  if (out.used == out.buffer.size()) send_pieces(out);
  out.buffer[out.used++] = c;
}

inline void put(OutputStream& out, const char* data, std::size_t count) {
  if (count > out.buffer.size() - out.used) return put_slowly(out, data, count);
  std::memcpy(out.buffer.data() + out.used, data, count);
  out.used += count;
}

inline void put(OutputStream& out, std::string_view text) { put(out, text.data(), text.size()); }

/// A decimal number, as printf's "%d" writes it; returns its length.
std::size_t put_int(OutputStream& out, int value);
/// put_repeated for long runs and a nearly full buffer.
void put_repeated_slowly(OutputStream& out, char c, long n);

/// n copies of one byte.
inline void put_repeated(OutputStream& out, char c, long n) {
  // Every tab of a listing comes here with a few blanks: with room in the
  // buffer, one store of 16 copies (the unused ones are overwritten later)
  // is cheaper than a call to fill exactly n.
  if (n <= 16 && out.buffer.size() - out.used >= 16) {
    std::memset(out.buffer.data() + out.used, c, 16);
    out.used += static_cast<std::size_t>(n < 0 ? 0 : n);
    return;
  }
  put_repeated_slowly(out, c, n);
}

}  // namespace kesto
