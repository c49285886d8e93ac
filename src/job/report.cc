// SPDX-License-Identifier: MIT
// Reasons go to standard error, one line each, after the message they
// explain: the messages so far are flushed first, so the two streams keep
// their order when they share a file. Names and values in them are shown
// with their control characters as '?', so that neither can move the
// terminal's cursor, change its state, or split a line.
#include "base/utf8.h"
#include "job/job.h"

namespace kesto {
namespace {

bool is_c1_control(char32_t c) { return c >= 0x80 && c <= 0x9f; }

}  // namespace

// C0 controls and DEL, and C1 controls written in UTF-8. Other text, UTF-8
// or not, stays: a single byte from 128 to 159 is no control where names are
// in a Windows code page (it is an en dash or a curly quote there).
std::string terminal_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      shown += *p < 0x20 || *p == 0x7f ? '?' : static_cast<char>(*p);
      ++p;
      continue;
    }
    Decoded d = decode_utf8(p, end, false);
    bool control = d.length > 1 && is_c1_control(d.character);
    shown.append(control ? "?" : std::string(reinterpret_cast<const char*>(p), d.length));
    p += d.length;
  }
  return shown;
}

void report(Job& job, const std::string& text) {
  if (job.messages != job.console.err) std::fflush(job.messages);
  std::string line = "kesto: " + terminal_text(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), job.console.err);
}

void report(Job& job, const std::string& subject, const std::string& reason) { report(job, subject + ": " + reason); }

}  // namespace kesto
