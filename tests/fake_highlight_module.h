// SPDX-License-Identifier: MIT
// A stand-in for the highlighting module, loaded through FakeSystem::modules,
// whose styles a test writes into its text: in a line each 'B' prints bold,
// each 'I' italic, any other byte regular. It knows three languages:
//   "C" (files *.c), "Python" (*.py, or a first line "#!...python..."), and
//   "ANS-Forth94" (also called "forth").
#pragma once

#include <string>
#include <vector>

#include "fake_system.h"
#include "printers/highlight_abi.h"

namespace kesto::testing {

class FakeHighlightModule {
 public:
  FakeHighlightModule();
  ~FakeHighlightModule();
  FakeHighlightModule(const FakeHighlightModule&) = delete;
  FakeHighlightModule& operator=(const FakeHighlightModule&) = delete;

  /// Makes it the module "highlight" of the system.
  void install(FakeSystem& system) const;

  // What the module does, set by a test before the module is loaded.
  kesto_highlight_table table;
  const char* startup_failure = nullptr;  ///< what startup_error answers
  int fail_from_line = -1;  ///< style_line fails from this line of a file on (from 0)
  /// When not empty, every line's changes, as they are.
  std::vector<kesto_style_change> given_changes;
  /// Styles only a line's first bytes, as many as this, as the real module
  /// styles a line over its first line_cap bytes; by default all it gets.
  std::size_t styled_bytes = SIZE_MAX;

  // What it was asked.
  std::vector<std::string> lines;  ///< each line styled, as it arrived
  int files_open = 0;
};

}  // namespace kesto::testing
