// SPDX-License-Identifier: MIT
// Bytes per second through a whole in-process job, for the kinds of text
// that take different roads through the printers: ordinary lines, tabs,
// CR LF pairs, one endless line that wraps, and screen files; with -u the
// same source text, and text where nearly every character is beyond ASCII;
// with -l source text with its lines numbered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_system.h"
#include "job/run_job.h"

namespace {

constexpr std::size_t input_size = 4 << 20;

// Lines of source-like text up to input_size bytes; line is repeated with
// a changing length so that the runs do not all end at the same column.
std::string make_text(const std::string& line, const std::string& end_of_line) {
  std::string text;
  for (std::size_t i = 0; text.size() < input_size; ++i) {
    text += line.substr(0, line.size() - i % 17);
    text += end_of_line;
  }
  text.resize(input_size);
  return text;
}

// The input and the job stay in memory, so only the listing is measured.
void run_listing(benchmark::State& state, const std::string& content, const char* option) {
  kesto::testing::FakeSystem system;
  system.add_file("input.txt", content);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    std::string path = "input.txt";
    std::vector<char*> argv = {const_cast<char*>("kesto"), const_cast<char*>("-obench.pcl")};
    if (option != nullptr) argv.push_back(const_cast<char*>(option));
    argv.push_back(path.data());
    int status = kesto::run_job(static_cast<int>(argv.size()), argv.data(), system, {quiet, quiet});
    if (status != 0) state.SkipWithError("the job failed");
    benchmark::DoNotOptimize(system.outputs["bench.pcl"].data());
  }
  std::fclose(quiet);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}

const std::string source_line = "    if (count > out.buffer.size() - out.used) flush(out); /* a comment */";

// Real text with its irregular lines, as bench/run.sh lists it: the C
// headers under /usr/include, in the order of their names, up to input_size.
std::string header_text() {
  std::vector<std::filesystem::path> paths;
  std::error_code failed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/include", failed))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::string text;
  for (const auto& path : paths) {
    if (text.size() >= input_size) break;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  text.resize(std::min(text.size(), input_size));
  return text;
}

void BM_HeaderText(benchmark::State& state) { run_listing(state, header_text(), nullptr); }
void BM_OrdinaryLines(benchmark::State& state) { run_listing(state, make_text(source_line, "\n"), nullptr); }
void BM_TabbedLines(benchmark::State& state) {
  run_listing(state, make_text("\t\tint\tvalue;\t/* aligned */", "\n"), nullptr);
}
void BM_CrLfLines(benchmark::State& state) { run_listing(state, make_text(source_line, "\r\n"), nullptr); }
void BM_OneLongLine(benchmark::State& state) { run_listing(state, std::string(input_size, 'x'), nullptr); }
void BM_NoStampNoDivider(benchmark::State& state) { run_listing(state, make_text(source_line, "\n"), "-xv"); }
void BM_ScreenFile(benchmark::State& state) { run_listing(state, make_text(source_line, ""), "-s"); }
void BM_NumberedLines(benchmark::State& state) { run_listing(state, make_text(source_line, "\n"), "-l"); }
void BM_NumberedTabbedLines(benchmark::State& state) {
  run_listing(state, make_text("\t\tint\tvalue;\t/* aligned */", "\n"), "-l");
}
void BM_Utf8OrdinaryLines(benchmark::State& state) { run_listing(state, make_text(source_line, "\n"), "-u"); }
void BM_Utf8TabbedLines(benchmark::State& state) {
  run_listing(state, make_text("\t\tint\tvalue;\t/* aligned */", "\n"), "-u");
}
// Accented words, and box drawing, which prints in PC-8 runs.
void BM_Utf8Accents(benchmark::State& state) {
  run_listing(state, make_text("\xC3\xA9t\xC3\xA9 \xC3\xA0 \xC3\xBC\xC3\xA4\xC3\xB6 \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D fa\xC3\xA7" "ade, "
                               "50 \xE2\x82\xAC, Gr\xC3\xBC\xC3\x9F" "e, \xC3\xA7" "a \xC3\xA9t\xC3\xA9",
                               "\n"),
              "-u");
}
void BM_Utf8BoxDrawing(benchmark::State& state) {
  std::string box;
  for (int i = 0; i < 30; ++i) box += i % 10 == 9 ? "\xE2\x94\xBC" : "\xE2\x94\x80";
  run_listing(state, make_text(box, "\n"), "-u");
}

BENCHMARK(BM_HeaderText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrLfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoStampNoDivider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberedTabbedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8OrdinaryLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8TabbedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Accents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8BoxDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
