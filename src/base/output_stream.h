// The job's output: one buffer in front of the sink. Every byte of the job
// passes here, so the per-byte calls are inline.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace kesto {

struct OutputStream {
  platform::OutputSink* sink = nullptr;
  std::vector<char> buffer;
  std::size_t used = 0;
  std::optional<platform::Error> error;  ///< the first write the system refused
};

void open_stream(OutputStream& out, platform::OutputSink& sink);
/// Hands the buffered bytes to the sink, remembering the first failure.
void flush(OutputStream& out);
/// Flushes and closes the sink; the reason when the close failed. A write
/// error stays in error.
std::optional<std::string> close_stream(OutputStream& out);
/// Hands bytes past the buffer straight to the sink.
void send(OutputStream& out, const char* data, std::size_t count);

inline void put(OutputStream& out, char c) {
  if (out.used == out.buffer.size()) flush(out);
  out.buffer[out.used++] = c;
}

inline void put(OutputStream& out, const char* data, std::size_t count) {
  if (count > out.buffer.size() - out.used) {
    flush(out);
    if (count >= out.buffer.size()) {
      send(out, data, count);
      return;
    }
  }
  std::memcpy(out.buffer.data() + out.used, data, count);
  out.used += count;
}

inline void put(OutputStream& out, std::string_view text) { put(out, text.data(), text.size()); }

/// A decimal number, as printf's "%d" writes it.
void put_int(OutputStream& out, int value);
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
