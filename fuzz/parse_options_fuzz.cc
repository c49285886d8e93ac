// SPDX-License-Identifier: MIT
// Fuzzes the option parser over argument vectors and single option words
// like the value of KESTO, with kesto's own table and with made-up tables
// that hold every option type, the invalid ones included.
//
// Input: one byte choosing the table (even: kesto's, odd: made up from the
// next bytes), then the words, separated by NUL bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "job/kesto_options.h"
#include "options/parse_options.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "parse_options_fuzz: %s\n", what);
  std::abort();
}

std::FILE* sink() {
  static std::FILE* null = std::fopen("/dev/null", "w");
  return null;
}

void ignore_text(const char*) {}

// Each word in an allocation of its own, exactly as long as it is, so that
// a read past its end is caught.
struct Words {
  std::vector<std::unique_ptr<char[]>> storage;
  std::vector<char*> argv;
  void add(const char* text, std::size_t length) {
    storage.push_back(std::make_unique<char[]>(length + 1));
    std::memcpy(storage.back().get(), text, length);
    storage.back()[length] = '\0';
    argv.push_back(storage.back().get());
  }
  bool holds(const char* p) const {
    for (const auto& w : storage)
      if (p >= w.get() && p <= w.get() + std::strlen(w.get())) return true;
    return false;
  }
};

struct MadeUpTable {
  int16_t numbers[12] = {};
  const char* texts[12] = {};
  kesto::OptionEntry rows[12];
  int count = 0;
};

// Rows from pairs of bytes: letter, then type (all 16 type values).
std::size_t make_table(MadeUpTable& t, const uint8_t* data, std::size_t size) {
  std::size_t used = 0;
  t.count = size > 0 ? data[0] % 13 : 0;
  used = 1;
  for (int i = 0; i < t.count; ++i, used += 2) {
    uint8_t letter = used < size ? data[used] : 'a';
    uint8_t type = used + 1 < size ? data[used + 1] : 0;
    t.rows[i] = {kesto::option_key(static_cast<char>(letter), type & 0xf),
                 {&t.numbers[i], &t.texts[i], ignore_text}, "help"};
  }
  return used < size ? used : size;
}

// The words that parse_options must retain: the non-option words in order,
// a lone "-" among them, and every word after "--", up to the bad word.
std::vector<char*> expected_retained(const std::vector<char*>& argv, std::size_t stop) {
  std::vector<char*> kept;
  bool options_ended = false;
  for (std::size_t i = 1; i < stop; ++i) {
    if (!options_ended && std::strcmp(argv[i], "--") == 0) {
      options_ended = true;
      continue;
    }
    if (options_ended || argv[i][0] != '-' || argv[i][1] == '\0') kept.push_back(argv[i]);
  }
  return kept;
}

bool stopped(const kesto::ParseResult& r) {
  return r.status == kesto::ParseResult::IllegalLetter || r.status == kesto::ParseResult::IllegalWord ||
         r.status == kesto::ParseResult::NumberOutOfRange;
}

// Whether a word is legal depends on the table and the word alone, so the
// bad word is the last one of the shortest prefix that fails.
std::size_t bad_word(const std::vector<char*>& original, const kesto::OptionEntry* table, int count) {
  for (std::size_t n = 2; n <= original.size(); ++n) {
    std::vector<char*> prefix(original.begin(), original.begin() + static_cast<long>(n));
    kesto::ParseResult r = kesto::parse_options(static_cast<int>(n), prefix.data(), table, count, sink());
    if (stopped(r)) return n - 1;
  }
  return original.size();
}

char folded(char letter) {
  unsigned char c = static_cast<unsigned char>(letter);
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
}

// The number that stopped the parse: inside the bad word, behind the
// letter of an Integer row, and too large for 16 bits when read again.
void check_out_of_range(const kesto::ParseResult& r, const char* word, const kesto::OptionEntry* table, int count) {
  const char* start = r.out_of_range.data();
  if (r.out_of_range.empty() || start <= word || start + r.out_of_range.size() > word + std::strlen(word))
    fail("the number out of range is not inside the bad word");
  const kesto::OptionEntry* entry = kesto::find_option(folded(*start), table, count);
  if (entry == nullptr || kesto::option_type(*entry) != static_cast<uint16_t>(kesto::OptionType::Integer))
    fail("the number out of range does not follow an Integer letter");
  const char* p = start + 1;
  if (kesto::parse_int(p).fits || p != start + r.out_of_range.size())
    fail("the number out of range fits, or is not the whole number");
}

void check_parse(Words& words, const kesto::OptionEntry* table, int count) {
  std::vector<char*> original = words.argv;
  int argc = static_cast<int>(words.argv.size());
  kesto::ParseResult r = kesto::parse_options(argc, words.argv.data(), table, count, sink());
  if (argc == 1) {
    if (r.status != kesto::ParseResult::NoArguments) fail("no words but not NoArguments");
    return;
  }
  if (r.status == kesto::ParseResult::NoArguments) fail("NoArguments with words");
  if (r.count < 1 || r.count > argc) fail("retained count out of range");
  if (words.argv[0] != original[0]) fail("program name moved");
  if (r.applied.size() != static_cast<std::size_t>(count > 0 ? count : 0)) fail("applied has not a place per row");

  std::size_t stop = original.size();
  if (stopped(r)) {
    // The bad word is the first at which a shorter vector fails too.
    stop = bad_word(original, table, count);
    if (stop == original.size()) fail("a failure that no prefix of the words shows");
    if (original[stop][0] != '-') fail("the bad word is no option word");
  }
  if (r.status == kesto::ParseResult::IllegalWord) {
    if (r.illegal_word.data() != original[stop] || std::strncmp(original[stop], "--", 2) != 0 ||
        original[stop][2] == '\0')
      fail("the illegal word is not the bad word, or it is -- or does not begin with it");
  } else if (r.status == kesto::ParseResult::IllegalLetter) {
    if (original[stop][1] == '-') fail("a word that begins with -- reported by a letter");
    if (std::strchr(original[stop] + 1, r.illegal_letter) == nullptr) fail("the illegal letter is not in the bad word");
    unsigned char c = static_cast<unsigned char>(r.illegal_letter);
    if (c <= 127 && kesto::find_option(folded(r.illegal_letter), table, count) != nullptr)
      fail("a known letter reported as illegal");
  } else if (r.status == kesto::ParseResult::NumberOutOfRange) {
    check_out_of_range(r, original[stop], table, count);
  } else if (r.status != kesto::ParseResult::Ok) {
    fail("status out of range");
  }
  std::vector<char*> kept = expected_retained(original, stop);
  if (static_cast<std::size_t>(r.count - 1) != kept.size()) fail("retained count differs from the non-option words");
  for (int i = 1; i < r.count; ++i)
    if (words.argv[i] != kept[i - 1]) fail("retained words differ from the non-option words");
}

void check_texts_point_into(const Words& words, const char* const* texts, int n, const char* const* defaults) {
  for (int i = 0; i < n; ++i)
    if (texts[i] != defaults[i] && !words.holds(texts[i])) fail("a text option points outside its word");
}

void run_kesto_table(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // As a command line.
  {
    kesto::Settings s;
    kesto::OptionTable table = kesto::option_table(s);
    Words words;
    words.add("kesto", 5);
    for (std::size_t start = 0; start <= text.size() && words.argv.size() < 64;) {
      std::size_t end = text.find('\0', start);
      if (end == std::string::npos) end = text.size();
      words.add(text.data() + start, end - start);
      start = end + 1;
    }
    check_parse(words, table.data(), kesto::option_count);
    const char* texts[] = {s.tab_name, s.output_name};
    const char* defaults[] = {nullptr, "PRN"};
    check_texts_point_into(words, texts, 2, defaults);
    if (s.no_stamp > 1 || s.screen_mode > 1 || s.ibm_mode > 1 || s.duplex > 1 || s.combine > 1 || s.no_divider > 1)
      fail("a flag holds more than 1");
    kesto::print_usage(table.data(), kesto::option_count, sink());
  }
  // As the one word of KESTO, behind an empty program name.
  {
    kesto::Settings s;
    kesto::OptionTable table = kesto::option_table(s);
    Words words;
    words.add("", 0);
    std::size_t end = text.find('\0');
    words.add(text.data(), end == std::string::npos ? text.size() : end);
    check_parse(words, table.data(), kesto::option_count);
  }
}

void run_made_up_table(const uint8_t* data, std::size_t size) {
  MadeUpTable t;
  std::size_t used = make_table(t, data, size);
  Words words;
  words.add("prog", 4);
  std::string text(reinterpret_cast<const char*>(data + used), size - used);
  for (std::size_t start = 0; start <= text.size() && words.argv.size() < 64;) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    words.add(text.data() + start, end - start);
    start = end + 1;
  }
  check_parse(words, t.rows, t.count);
  const char* defaults[12] = {};
  check_texts_point_into(words, t.texts, t.count, defaults);
  kesto::print_usage(t.rows, t.count, sink());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1)
    run_made_up_table(data + 1, size - 1);
  else
    run_kesto_table(data + 1, size - 1);
  return 0;
}
