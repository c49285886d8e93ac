// SPDX-License-Identifier: MIT
// Fuzzes the text-mode reader: whatever the file and whatever sizes the
// requests have, the delivered bytes are the file's bytes with every CR LF
// pair turned into LF, up to the first Ctrl-Z that nothing but line ends
// and Ctrl-Z follow, and a read that delivers nothing means the input has
// ended.
//
// Input: one byte of padding choice, one byte that pads, one byte with the
// number of request sizes, the sizes (one byte each), then the file. The
// padding puts the file's bytes across the reader's 64 KiB read-ahead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_system.h"
#include "printers/text_input.h"

namespace {

constexpr char ctrl_z = 26;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "text_input_fuzz: %s\n", what);
  std::abort();
}

std::size_t request_size(uint8_t code) {
  switch (code) {
    case 250: return 4095;
    case 251: return 65535;
    case 252: return 65536;
    case 253: return 65537;
    case 254: return 200000;
    case 255: return 64;
    default: return code + 1u;
  }
}

std::size_t padding(uint8_t code) {
  if (code < 64) return 0;
  std::size_t near = code < 160 ? 65536 : 131072;
  return near - 48 + code % 96;
}

// The translation, written as plainly as possible: CR LF as LF, and the
// file ends at the first Ctrl-Z that nothing but line ends and Ctrl-Z follow.
std::string reference(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  std::size_t end = out.size();
  for (std::size_t i = out.size(); i > 0 && (out[i - 1] == '\n' || out[i - 1] == '\r' || out[i - 1] == ctrl_z); --i)
    if (out[i - 1] == ctrl_z) end = i - 1;
  return out.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t pad = padding(data[0]);
  char pad_byte = static_cast<char>(data[1]);
  std::size_t count = data[2] % 16;
  if (size < 3 + count) return 0;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < count; ++i) sizes.push_back(request_size(data[3 + i]));
  if (sizes.empty()) sizes.push_back(65536);

  std::string raw(pad, pad_byte);
  raw.append(reinterpret_cast<const char*>(data + 3 + count), size - 3 - count);

  kesto::testing::FakeSystem system;
  system.add_file("in", raw);
  kesto::platform::Opened<kesto::platform::InputFile> opened = system.open_input("in");
  if (!opened.file) fail("a file in memory could not be opened");
  std::optional<kesto::TextInput> input(std::in_place, std::move(opened.file));
  std::string delivered;
  // One large request takes most of the padding, so that the requests of
  // the input meet the read-ahead boundary without a slow walk to it.
  std::size_t lead = pad > 0 ? pad - data[0] % 32 : 0;
  for (std::size_t i = 0;; ++i) {
    std::size_t want = lead > 0 && i == 0 ? lead : sizes[(i - (lead > 0)) % sizes.size()];
    // Exactly the size asked for, so that a write past it is caught.
    std::vector<char> buffer(want);
    long n = kesto::text_read(*input, buffer.data(), want);
    if (n < 0) fail("read error on a file in memory");
    if (static_cast<std::size_t>(n) > want) fail("delivered more than asked for");
    if (n == 0) {
      std::vector<char> again(1 + want % 7);
      if (kesto::text_read(*input, again.data(), again.size()) != 0) fail("data after a read that delivered nothing");
      break;
    }
    delivered.append(buffer.data(), static_cast<std::size_t>(n));
  }

  if (delivered != reference(raw)) fail("delivered bytes differ from the translation");
  return 0;
}
