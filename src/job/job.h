// SPDX-License-Identifier: MIT
// Everything one print job holds, made by run_job and passed by reference.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "base/settings.h"
#include "base/soft_fonts.h"
#include "platform/system.h"
#include "printers/highlighter.h"
#include "sheet/layout.h"
#include "sheet/stamp_clock.h"

namespace kesto {

class OutputOpenedLate;

/// Where the program's messages go: standard output and standard error,
/// or whatever a test puts in their place.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

struct Job {
  Job(platform::System& system, Console console)
      : system(system), console(console), messages(console.out), clock(system), layout(settings, out, clock) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  platform::System& system;
  Console console;
  /// Where the banner and the progress lines go: standard output, or
  /// standard error when the job itself goes to standard output.
  std::FILE* messages;
  Settings settings;
  /// The value of KESTO, kept for the whole run: string options refer into it.
  std::string environment_options;
  platform::OutputKind output_kind = platform::OutputKind::file;
  /// The file that the output writes into, when it exists already.
  platform::FileId output_id;
  PageSetup setup;
  /// Open from the first file that opens on: nothing printed, nothing sent.
  std::unique_ptr<platform::OutputSink> sink;
  /// The sink, when it opens the output only at the job's first write.
  OutputOpenedLate* late_output = nullptr;
  OutputStream out;
  StampClock clock;
  Layout layout;  ///< refers to settings, out and clock
  /// Where each file's first read goes.
  std::unique_ptr<char[]> first_read;
  /// Front-side commands of files met before the output opened.
  int pending_front_sides = 0;
  int files_printed = 0;
  std::string first_file;  ///< as the spooler's title names it
  /// With -e: the highlighting module, loaded before anything is written.
  std::unique_ptr<Highlighter> highlighter;
  /// With -u: where glyphs come from (the glyphs module, loaded at the
  /// first glyph) and the job's soft fonts, which the layout prints with.
  std::unique_ptr<GlyphSource> glyph_source;
  std::unique_ptr<SoftFonts> soft_fonts;
  /// The spooler gets a PDF of the sheets: the queue's printer reads no PCL.
  bool sent_as_pdf = false;
  /// Held from the spooler's handover until the run's last message.
  std::unique_ptr<platform::InterruptHold> interrupts_held;
};

/// The output as messages name it.
inline std::string output_label(const Settings& settings) {
  std::string name = settings.output_name;
  return name == "-" ? "standard output" : name;
}

/// Text for the terminal: control characters shown as '?'.
std::string terminal_text(std::string_view text);

/// A reason on standard error, "kesto: TEXT", after the messages so far;
/// its control characters are shown as '?'.
void report(Job& job, const std::string& text);
/// "kesto: SUBJECT: REASON".
void report(Job& job, const std::string& subject, const std::string& reason);

}  // namespace kesto
