// SPDX-License-Identifier: MIT
// Where the drawn sheets go as the job streams: pictures in a directory,
// pictures named by -o, one picture on standard output, a PDF or an HTML
// page. Each sheet is drawn and written when the printer finishes it, so
// memory holds one sheet.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "pcl/page_model.h"
#include "preview/arguments.h"

namespace kesto::preview {

class SheetOutput {
 public:
  virtual ~SheetOutput() = default;
  virtual void add(const pcl::Sheet& sheet) = 0;
  /// True once writing failed: the rest of the job need not be read.
  virtual bool failed() const = 0;
  /// After the job's last sheet, of sheets in all (at least one): why the
  /// preview failed, if it did. An output not finished leaves nothing.
  virtual std::optional<std::string> finish(int sheets) = 0;
};

/// How the job is named: in a PDF's title, on the HTML page, and in the
/// names of its pictures.
struct JobNames {
  std::string title;  ///< "sample.pcl", "standard input"
  std::string stem;   ///< "sample", "stdin"
  std::time_t created;
};

std::unique_ptr<SheetOutput> sheet_output(const Request& request, const JobNames& names);

}  // namespace kesto::preview
