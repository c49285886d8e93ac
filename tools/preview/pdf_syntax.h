// SPDX-License-Identifier: MIT
// The pieces of PDF syntax the preview's PDF writer is made of: numbers,
// strings of character codes and of text, and compressed streams.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kesto::preview {

/// A number as PDF reads it: no exponent, at most four decimals, no
/// trailing zeros ("12", "0.24", "-3.5").
void append_number(std::string& out, double value);
std::string pdf_number(double value);

/// A two-byte character code inside a literal string "(...)": the bytes
/// that would end the string or start an escape are escaped, and a
/// carriage return, which a reader would take for a line feed. Called for
/// every character of a page, so the usual case is written here to be
/// inlined.
void append_escaped_code(std::string& out, uint16_t code);
inline bool plain_in_string(char byte) { return byte != '(' && byte != ')' && byte != '\\' && byte != '\r'; }
inline void append_code(std::string& out, uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  if (plain_in_string(bytes[0]) && plain_in_string(bytes[1])) {
    out.append(bytes, 2);
  } else {
    append_escaped_code(out, code);
  }
}

/// Text for the document's information (its title): a literal string of
/// printable ASCII, or UTF-16 with its byte order mark, in hexadecimal.
std::string pdf_text_string(std::string_view utf8);

/// The bytes compressed for a stream with /Filter /FlateDecode; empty
/// when the compressor could not be had (compressed bytes never are).
std::string deflated(std::string_view bytes);

}  // namespace kesto::preview
