// SPDX-License-Identifier: MIT
// The PDF of a job, written by the preview itself sheet by sheet: each
// sheet's page is drawn as it comes, compressed on a worker thread (see
// ordered_work.h) and written in the job's order, so memory holds the few
// pages under way whatever the length of the job.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "pcl/page_model.h"
#include "preview/pdf_faces.h"
#include "preview/pdf_file.h"

namespace kesto::preview {

struct PdfInfo {
  std::string title;
  std::time_t created;  ///< the document's creation date
};

/// A PDF made sheet by sheet: one page per sheet, the sheet's paper the
/// page's size; blank pages where a leaf lacks a side, so that the document
/// printed on both sides gives the job's leaves (see printed_pages.h).
class PdfDocument {
 public:
  /// With the faces given, or else those PdfFaces::load finds; a document
  /// without them fails.
  PdfDocument(PdfInfo info, ByteSink sink, std::shared_ptr<const PdfFaces> faces = nullptr);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  /// The sheet's pages, after those of the sheets before it: a blank one
  /// where its leaf needs it, then its own.
  void add(const pcl::Sheet& sheet);
  /// True once the document cannot be made: no more sheets are needed.
  bool failed() const;
  /// The document's end; why it could not be made, if it could not.
  std::optional<std::string> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kesto::preview
