// SPDX-License-Identifier: MIT
// Printing a kesto job on paper; see on_paper.h.
#include "pagemodel/on_paper.h"

#include <gtest/gtest.h>

#include <utility>

namespace kesto::pcl {

PageModel model_of(const std::string& job, const ModelOptions& printer) {
  Interpretation result = interpret_pcl(job, printer);
  EXPECT_FALSE(result.error) << result.error->describe();
  for (const Sheet& sheet : result.model.sheets) {
    if (sheet.lost.empty()) continue;
    const Glyph& first = sheet.lost.front().glyph;
    ADD_FAILURE() << "sheet " << sheet.number << " lost " << sheet.lost.size() << " glyphs, the first (byte "
                  << static_cast<int>(first.byte) << ") at row " << first.row << ", column " << first.column;
  }
  return std::move(result.model);
}

PrintedJob print_job(std::vector<std::string> words, const std::vector<File>& files, const ModelOptions& printer) {
  return print_job(std::move(words), files, [](testing::FakeSystem&) {}, printer);
}

PrintedJob print_job(std::vector<std::string> words, const std::vector<File>& files,
                     const std::function<void(testing::FakeSystem&)>& arrange, const ModelOptions& printer) {
  testing::FakeSystem system;
  arrange(system);
  for (const File& file : files) {
    system.add_file(file.name, file.content);
    words.push_back(file.name);
  }
  // In front, so that an -o among the words wins.
  words.insert(words.begin(), "-ojob.pcl");
  PrintedJob printed{testing::run_kesto(system, words), {}};
  EXPECT_EQ(printed.run.status, 0) << printed.run.out << printed.run.err;
  printed.model = model_of(printed.run.pcl, printer);
  return printed;
}

PrintedJob print_job_with_glyphs(std::vector<std::string> words, const std::vector<File>& files,
                                 const std::map<std::string, const void*>& glyphs, const ModelOptions& printer) {
  return print_job(
      std::move(words), files, [&](testing::FakeSystem& system) { system.modules["glyphs"] = glyphs; }, printer);
}

PageModel on_paper(std::vector<std::string> words, const std::vector<File>& files, const ModelOptions& printer) {
  return print_job(std::move(words), files, printer).model;
}

}  // namespace kesto::pcl
