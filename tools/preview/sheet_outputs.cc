// SPDX-License-Identifier: MIT
// The outputs of the preview; see sheet_outputs.h.
#include "preview/sheet_outputs.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "preview/cairo_files.h"
#include "preview/ordered_work.h"
#include "preview/output_file.h"
#include "preview/pdf_document.h"
#include "preview/preview_files.h"
#include "preview/svg_sheet.h"

namespace kesto::preview {
namespace {

Drawn picture(const pcl::Sheet& sheet, const Request& request) {
  if (request.format == Format::png) return png_picture(sheet, request.dpi);
  return {svg_sheet(sheet), ""};
}

const char* extension(Format format) { return format == Format::png ? ".png" : ".svg"; }

// What drawing the picture holds in memory: the sheet, and for a PNG the
// band of pixels it is drawn in (see png_bands.h).
std::size_t picture_bytes(const pcl::Sheet& sheet, const Request& request) {
  std::size_t bytes = sizeof(pcl::Sheet) + sizeof(pcl::Glyph) * (sheet.glyphs.size() + sheet.lost.size());
  if (request.format == Format::png) bytes += png_drawing_bytes(sheet, request.dpi);
  return bytes;
}

// One picture to a file, its name on standard output.
std::optional<std::string> write_picture(const std::string& path, const Drawn& drawn) {
  if (!drawn.error.empty()) return drawn.error;
  if (auto failure = write_output(path, drawn.bytes)) return failure;
  if (path != "-") std::printf("%s\n", path.c_str());
  return std::nullopt;
}

std::string too_many(int sheets, int limit) {
  return "the job has " + std::to_string(sheets) + " sheets, and pictures of the first " + std::to_string(limit) +
         " only are drawn as files: --max-pictures N draws more, or write them as one PDF or HTML page";
}

// Numbered pictures, prefix-001.svg and on, up to the limit, drawn side
// by side and written in order.
class NumberedPictures : public SheetOutput {
 public:
  NumberedPictures(const Request& request, std::string prefix) : request_(request), prefix_(std::move(prefix)) {}
  void add(const pcl::Sheet& sheet) override {
    if (failure_ || sheet.number > request_.max_pictures) return;
    auto drawn = std::make_shared<Drawn>();
    auto copy = std::make_shared<pcl::Sheet>(sheet);
    std::string path = numbered_name(prefix_, sheet.number, extension(request_.format));
    work_.add([this, drawn, copy] { *drawn = picture(*copy, request_); },
              [this, drawn, path] {
                if (!failure_) failure_ = write_picture(path, *drawn);
              },
              picture_bytes(sheet, request_));
  }
  bool failed() const override { return failure_.has_value(); }
  std::optional<std::string> finish(int sheets) override {
    work_.finish();
    if (failure_) return failure_;
    if (sheets > request_.max_pictures) return too_many(sheets, request_.max_pictures);
    return std::nullopt;
  }

 private:
  const Request& request_;
  std::string prefix_;
  std::optional<std::string> failure_;
  OrderedWork work_;  ///< last: stopped before what it writes into goes
};

// Pictures named for the job in a directory, where the pictures of an
// earlier run of a longer job are removed.
class DirectoryPictures : public NumberedPictures {
 public:
  DirectoryPictures(const Request& request, const std::string& stem)
      : NumberedPictures(request, request.directory + "/" + stem), request_(request), stem_(stem) {}
  void add(const pcl::Sheet& sheet) override {
    if (!made_ && !made_failure_) make_directory();
    if (!made_failure_) NumberedPictures::add(sheet);
  }
  bool failed() const override { return made_failure_ || NumberedPictures::failed(); }
  std::optional<std::string> finish(int sheets) override {
    if (made_failure_) return made_failure_;
    if (auto failure = NumberedPictures::finish(sheets)) return failure;
    return remove_stale_pictures(sheets, request_.directory, stem_);
  }

 private:
  void make_directory() {
    std::error_code made;
    std::filesystem::create_directories(request_.directory, made);
    if (made) made_failure_ = "cannot create directory " + request_.directory + ": " + made.message();
    made_ = true;
  }
  const Request& request_;
  std::string stem_;
  bool made_ = false;
  std::optional<std::string> made_failure_;
};

// -o NAME.svg: the one sheet under the name itself, several numbered
// after it; -o - takes one sheet only. The first sheet waits until the
// second shows which it is.
class NamedPictures : public SheetOutput {
 public:
  explicit NamedPictures(const Request& request)
      : request_(request), numbered_(request, prefix_of(*request.output)) {}
  void add(const pcl::Sheet& sheet) override {
    if (sheet.number == 1) {
      first_ = sheet;
      return;
    }
    if (*request_.output == "-") return;
    if (first_) numbered_.add(*first_);
    first_.reset();
    numbered_.add(sheet);
  }
  bool failed() const override { return numbered_.failed(); }
  std::optional<std::string> finish(int sheets) override {
    if (sheets == 1) return write_picture(*request_.output, picture(*first_, request_));
    if (*request_.output == "-") {
      return "standard output takes one picture, and the job has " + std::to_string(sheets) +
             " sheets: write them into a directory, or as one PDF or HTML page";
    }
    return numbered_.finish(sheets);
  }

 private:
  static std::string prefix_of(const std::string& output) {
    return output.substr(0, output.size() - std::filesystem::path(output).extension().string().size());
  }
  const Request& request_;
  NumberedPictures numbered_;
  std::optional<pcl::Sheet> first_;
};

// A PDF or an HTML page, written as the sheets come.
class Document : public SheetOutput {
 public:
  Document(const Request& request, const JobNames& names) : request_(request), names_(names) {}
  void add(const pcl::Sheet& sheet) override {
    if (!file_ && !open_failure_) open();
    if (failed()) return;
    if (pdf_) {
      pdf_->add(sheet);
    } else {
      write_failed_ = !file_->write(svg_sheet(sheet));
    }
  }
  bool failed() const override { return open_failure_ || write_failed_ || (pdf_ && pdf_->failed()); }
  std::optional<std::string> finish(int) override {
    if (open_failure_) return open_failure_;
    std::optional<std::string> drawn = pdf_ ? pdf_->finish() : std::nullopt;
    if (!pdf_) file_->write(html_end());
    // A document that could not be drawn is not put in place, unless
    // writing it failed, which the file says best.
    if (drawn && !write_failed_) return drawn;
    std::optional<std::string> written = file_->commit();
    if (written) return written;
    if (drawn) return drawn;
    if (*request_.output != "-") std::printf("%s\n", request_.output->c_str());
    return std::nullopt;
  }

 private:
  void open() {
    std::string failure;
    file_ = OutputFile::open(*request_.output, failure);
    if (!file_) {
      open_failure_ = failure;
      return;
    }
    if (request_.format == Format::html) {
      file_->write(html_start(names_.title + " \u2014 kesto preview"));
      return;
    }
    pdf_ = std::make_unique<PdfDocument>(PdfInfo{names_.title, names_.created}, [this](std::string_view bytes) {
      write_failed_ = write_failed_ || !file_->write(bytes);
      return !write_failed_;
    });
  }
  const Request& request_;
  JobNames names_;
  bool write_failed_ = false;
  std::optional<std::string> open_failure_;
  std::unique_ptr<OutputFile> file_;
  std::unique_ptr<PdfDocument> pdf_;  ///< writes into file_ up to its end
};

}  // namespace

std::unique_ptr<SheetOutput> sheet_output(const Request& request, const JobNames& names) {
  if (!request.output) return std::make_unique<DirectoryPictures>(request, names.stem);
  if (request.format == Format::pdf || request.format == Format::html) {
    return std::make_unique<Document>(request, names);
  }
  return std::make_unique<NamedPictures>(request);
}

}  // namespace kesto::preview
