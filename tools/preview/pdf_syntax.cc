// SPDX-License-Identifier: MIT
// PDF syntax; see pdf_syntax.h.
#include "preview/pdf_syntax.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kesto::preview {
namespace {

// A fast setting: the pages of a long job are compressed as they come,
// and the file is a tenth of its text all the same.
constexpr int compression_level = 3;

// One compressor a thread, made once: a page is compressed in a few
// microseconds, less than making the compressor takes.
class Compressor {
 public:
  Compressor() { ready_ = deflateInit(&stream_, compression_level) == Z_OK; }
  ~Compressor() {
    if (ready_) deflateEnd(&stream_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  std::string compress(std::string_view bytes) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return "";
    std::string out(deflateBound(&stream_, bytes.size()), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return "";
    out.resize(stream_.total_out);
    return out;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// The code points of UTF-8 text, U+FFFD for a byte that starts no character.
std::u32string decoded(std::string_view utf8) {
  std::u32string text;
  for (std::size_t at = 0; at < utf8.size();) {
    unsigned char lead = utf8[at];
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || at + length > utf8.size()) {
      text += U'\uFFFD';
      ++at;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) c = c << 6 | (utf8[at + i] & 0x3f);
    text += c;
    at += length;
  }
  return text;
}

void append_hex16(std::string& out, unsigned value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", value & 0xffff);
  out += digits;
}

}  // namespace

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  double rounded = std::round(value * 10000) / 10000;
  if (rounded == 0) rounded = 0;  // no "-0"
  char digits[48];
  auto [end, failed] = std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 4);
  if (failed != std::errc()) {
    out += '0';
    return;
  }
  char* last = end;
  while (last[-1] == '0') --last;
  if (last[-1] == '.') --last;
  out.append(digits, last);
}

std::string pdf_number(double value) {
  std::string out;
  append_number(out, value);
  return out;
}

void append_escaped_code(std::string& out, uint16_t code) {
  for (char byte : {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)}) {
    if (byte == '\r') {
      out += "\\r";
      continue;
    }
    if (!plain_in_string(byte)) out += '\\';
    out += byte;
  }
}

std::string pdf_text_string(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) plain = plain && c >= 0x20 && c < 0x7f;
  if (plain) {
    std::string out = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  for (char32_t c : decoded(utf8)) {
    if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) c = 0xfffd;
    if (c < 0x10000) {
      append_hex16(out, c);
    } else {
      append_hex16(out, 0xd800 + ((c - 0x10000) >> 10));
      append_hex16(out, 0xdc00 + ((c - 0x10000) & 0x3ff));
    }
  }
  return out + ">";
}

std::string deflated(std::string_view bytes) {
  thread_local Compressor compressor;
  return compressor.compress(bytes);
}

}  // namespace kesto::preview
