// SPDX-License-Identifier: MIT
// See passage.h. The stream's buffer always starts with bytes that are
// sent (or, while withheld, will be); from passage_from on lie those that
// the passage has not decided on yet.
#include "base/passage.h"

#include <string>

namespace kesto {
namespace {

// Put as if the passage were send: no room-making in between may take the
// bytes for dropped ones.
void put_past_passage(OutputStream& out, std::string_view bytes) {
  Passage passage = out.passage;
  out.passage = Passage::send;
  put(out, bytes);
  out.passage = passage;
  out.passage_from = out.used;
}

}  // namespace

void send_everything(OutputStream& out) {
  out.passage = Passage::send;
  out.passage_from = 0;
  out.withheld = false;
  out.held.clear();
  out.held_job_bytes.clear();
}

void set_passage(OutputStream& out, Passage next) {
  if (out.passage == Passage::hold) drop_held(out);
  if (out.passage == Passage::drop) out.used = out.passage_from;
  out.passage = next;
  out.passage_from = out.used;
  if (next == Passage::send) out.withheld = false;
}

void keep_held(OutputStream& out) {
  out.passage = Passage::send;
  out.withheld = false;
  out.held_job_bytes.clear();
  if (out.held.empty()) return;
  // What was set aside came first; what is still in the buffer after it.
  std::string earlier = std::move(out.held);
  out.held.clear();
  std::string later(out.buffer.data() + out.passage_from, out.used - out.passage_from);
  out.used = out.passage_from;
  put(out, earlier);
  put(out, later);
}

void drop_held(OutputStream& out) {
  out.used = out.passage_from;
  out.held.clear();
  out.passage = Passage::drop;
  std::string job_bytes = std::move(out.held_job_bytes);
  out.held_job_bytes.clear();
  put_past_passage(out, job_bytes);
}

void put_job_level(OutputStream& out, std::string_view bytes) {
  switch (out.passage) {
    case Passage::send:
      put(out, bytes);
      return;
    case Passage::hold:
      // In place, should the sheet be kept; and apart, should it not.
      out.held_job_bytes.append(bytes);
      put(out, bytes);
      return;
    case Passage::drop:
      out.used = out.passage_from;
      put_past_passage(out, bytes);
      return;
  }
}

void set_aside(OutputStream& out) {
  std::size_t waiting = out.used - out.passage_from;
  if (out.passage == Passage::hold) {
    if (out.held.size() + waiting > held_limit) return keep_held(out);
    out.held.append(out.buffer.data() + out.passage_from, waiting);
  }
  out.used = out.passage_from;
}

}  // namespace kesto
