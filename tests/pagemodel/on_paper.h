// SPDX-License-Identifier: MIT
// A kesto job printed on paper in one call: kesto runs on the fake system
// with the words and the files, and the model printer prints its job.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pcl/page_model.h"
#include "test_support.h"

namespace kesto::pcl {

/// A file for kesto to print: the name it is given by and what it holds.
/// The name is a word on the command line: one beginning with '-' is an
/// option, one with * ? or [ a pattern.
struct File {
  std::string name;
  std::string content;
};

/// A run of kesto and what its job printed.
struct PrintedJob {
  testing::RunResult run;  ///< status, the job's bytes and the messages
  PageModel model;
};

/// The sheets the model printer makes of a job; the test fails where the
/// printer finds a fault in the job or loses a glyph at a margin.
PageModel model_of(const std::string& job, const ModelOptions& printer = {});

/// kesto run with the words and then the files' names on the fake system
/// (no environment, the clock at 7 March 2024, 9:05 UTC), and its job, which
/// goes to job.pcl unless the words name an output, through model_of; the
/// test fails where kesto ends with a status other than 0.
PrintedJob print_job(std::vector<std::string> words, const std::vector<File>& files,
                     const ModelOptions& printer = {});
/// The same on a fake system that arrange has set up first (a module to
/// load, say).
PrintedJob print_job(std::vector<std::string> words, const std::vector<File>& files,
                     const std::function<void(testing::FakeSystem&)>& arrange, const ModelOptions& printer = {});

/// The same with the glyphs module's symbols (for FakeSystem::modules),
/// which -u jobs draw their soft fonts with.
PrintedJob print_job_with_glyphs(std::vector<std::string> words, const std::vector<File>& files,
                                 const std::map<std::string, const void*>& glyphs, const ModelOptions& printer = {});

/// The sheets alone: on_paper({"-l"}, {{"f.txt", "text\n"}}).
PageModel on_paper(std::vector<std::string> words, const std::vector<File>& files, const ModelOptions& printer = {});

}  // namespace kesto::pcl
