// SPDX-License-Identifier: MIT
// A range of sheets through the output stream: the sheets sent arrive
// whole and in order, those dropped leave nothing but their job-level
// bytes, a held sheet is sent or dropped as its end decides, and the sink
// still gets whole pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/passage.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

class PieceSink final : public platform::OutputSink {
 public:
  std::optional<platform::Error> write(const char* data, std::size_t count) override {
    writes.emplace_back(data, count);
    return std::nullopt;
  }
  std::optional<std::string> close() override { return std::nullopt; }
  std::string all() const {
    std::string bytes;
    for (const std::string& w : writes) bytes += w;
    return bytes;
  }
  std::vector<std::string> writes;
};

/// One sheet of a job: what becomes of its bytes, how many there are, and
/// where among them job-level bytes stand.
struct SheetBytes {
  Passage passage;
  std::size_t size;
  bool kept = false;  ///< for a held sheet: its end keeps it
  std::vector<std::size_t> job_level_at = {};
};

// A byte that tells the sheet and the place apart, so that a piece out of
// place shows.
char byte_of(std::size_t sheet, std::size_t i) { return static_cast<char>('a' + (sheet * 5 + i * 7 + i / 999) % 26); }

std::string job_level_bytes(std::size_t sheet, std::size_t n) {
  return "<J" + std::to_string(sheet) + "." + std::to_string(n) + ">";
}

// As the text printer writes: straight into the buffer while it has room
// for a line, else through put; job-level bytes where the sheet has them.
std::string put_sheet(OutputStream& out, std::size_t index, const SheetBytes& sheet) {
  std::string put_here;
  std::size_t next_job_level = 0;
  for (std::size_t i = 0; i < sheet.size;) {
    if (next_job_level < sheet.job_level_at.size() && sheet.job_level_at[next_job_level] == i) {
      std::string bytes = job_level_bytes(index, next_job_level++);
      put_job_level(out, bytes);
      put_here += bytes;
      continue;
    }
    std::size_t stop = next_job_level < sheet.job_level_at.size() ? sheet.job_level_at[next_job_level] : sheet.size;
    std::size_t n = std::min<std::size_t>(81, stop - i);
    if (out.buffer.size() - out.used < 100) {
      n = 1;
      put(out, byte_of(index, i));
    } else {
      for (std::size_t j = 0; j < n; ++j) out.buffer[out.used + j] = byte_of(index, i + j);
      out.used += n;
    }
    for (std::size_t j = 0; j < n; ++j) put_here += byte_of(index, i + j);
    i += n;
  }
  return put_here;
}

// What reaches the sink of a sheet that is not sent: its job-level bytes.
std::string job_level_of(std::size_t index, const SheetBytes& sheet) {
  std::string bytes;
  for (std::size_t n = 0; n < sheet.job_level_at.size(); ++n) bytes += job_level_bytes(index, n);
  return bytes;
}

TEST(Passage, SentSheetsArriveWholeDroppedOnesLeaveTheirJobLevelBytes) {
  const std::size_t big = 3 * piece_size + 123;  // more than the buffer holds
  const Passage send = Passage::send, drop = Passage::drop, hold = Passage::hold;
  struct {
    const char* what;
    std::vector<SheetBytes> sheets;
  } cases[] = {
      {"every sheet sent", {{send, 5000}, {send, big}, {send, 10}}},
      {"the first sheets dropped", {{drop, big}, {drop, 700}, {send, 5000}, {send, big}}},
      {"the last sheets dropped", {{send, 900}, {drop, big}, {drop, 5}}},
      {"dropped in the middle of whole pieces", {{send, piece_size - 3}, {drop, big}, {send, piece_size + 9}}},
      {"job-level bytes in dropped and sent sheets",
       {{drop, 4000, false, {0, 10, 3999}}, {drop, big, false, {piece_size}}, {send, 50, false, {25}}}},
      {"a held sheet kept", {{drop, 100}, {hold, 3000, true}, {send, 200}}},
      {"a held sheet dropped", {{drop, 100}, {hold, 3000, false}, {send, 200}}},
      {"a held sheet larger than the buffer, kept", {{send, 7}, {hold, big, true}, {send, 10}}},
      {"a held sheet larger than the buffer, dropped", {{send, 7}, {hold, big, false}, {send, 10}}},
      {"job-level bytes in a held sheet, kept", {{hold, big, true, {3, piece_size + 5}}, {send, 10}}},
      {"job-level bytes in a held sheet, dropped", {{hold, big, false, {3, piece_size + 5}}, {send, 10}}},
      {"a held sheet that would take more than its limit is kept", {{hold, 2 * held_limit, false}, {drop, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PieceSink sink;
    OutputStream out;
    open_stream(out, sink);
    put(out, "HEADER");
    std::string expected = "HEADER";
    for (std::size_t i = 0; i < c.sheets.size(); ++i) {
      const SheetBytes& sheet = c.sheets[i];
      set_passage(out, sheet.passage);
      std::string bytes = put_sheet(out, i, sheet);
      // More than the limit beyond what the buffer holds.
      bool overflows = sheet.passage == hold && sheet.size > held_limit + out.buffer.size();
      if (sheet.passage == hold && !overflows) sheet.kept ? keep_held(out) : drop_held(out);
      bool sent = sheet.passage == send || sheet.kept || overflows;
      expected += sent ? bytes : job_level_of(i, sheet);
    }
    set_passage(out, send);
    put(out, "END");
    expected += "END";
    EXPECT_FALSE(close_stream(out));
    EXPECT_TRUE(same_bytes(expected, sink.all()));
    for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i) EXPECT_EQ(sink.writes[i].size(), piece_size) << i;
  }
}

TEST(Passage, WithheldNothingReachesTheSinkUntilASheetIsSent) {
  const std::size_t big = 3 * piece_size;
  for (bool any_sent : {false, true}) {
    SCOPED_TRACE(any_sent ? "a sheet is sent" : "no sheet is sent");
    PieceSink sink;
    OutputStream out;
    open_stream(out, sink);
    put(out, "HEADER");
    out.withheld = true;
    set_passage(out, Passage::drop);
    // More job-level bytes than a piece: a font, say.
    const std::string font(piece_size + 1, 'F');
    std::string job_level;
    for (std::size_t i = 0; i < 3; ++i) {
      put_sheet(out, i, {Passage::drop, big, false, {0, big - 1}});
      put_job_level(out, font);
      job_level += job_level_of(i, {Passage::drop, big, false, {0, big - 1}}) + font;
      set_passage(out, Passage::drop);
    }
    EXPECT_TRUE(sink.writes.empty());
    if (!any_sent) {
      flush(out);
      EXPECT_TRUE(sink.writes.empty());
      continue;
    }
    set_passage(out, Passage::send);
    std::string sent = put_sheet(out, 3, {Passage::send, big});
    close_stream(out);
    EXPECT_TRUE(same_bytes("HEADER" + job_level + sent, sink.all()));
  }
}

}  // namespace
}  // namespace kesto::testing
