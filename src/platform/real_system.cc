// SPDX-License-Identifier: MIT
// The System of the machine the program runs on.
#include "platform/native.h"

namespace kesto::platform {
namespace {

class RealSystem final : public System {
 public:
  std::unique_ptr<FileCursor> search_files(const std::string& argument) override {
    return native::search_files(argument);
  }
  Opened<InputFile> open_input(const std::string& path) override { return native::open_input(path); }
  Opened<InputFile> open_standard_input() override { return native::open_standard_input(); }
  FileId standard_input_id() override { return native::standard_input_id(); }
  OutputKind output_kind(const std::string& name) override { return native::output_kind(name); }
  FileId output_file_id(const std::string& name) override { return native::output_file_id(name); }
  Opened<OutputSink, OutputFailure> open_output(const std::string& name) override {
    return native::open_output(name);
  }
  Opened<SpoolerProcess, OutputFailure> open_spooler() override { return native::open_spooler(); }
  bool standard_output_is_terminal() override { return native::standard_output_is_terminal(); }
  int standard_output_error() override { return native::standard_output_error(); }
  std::unique_ptr<InterruptHold> hold_interrupts() override { return native::hold_interrupts(); }
  std::optional<int64_t> clock_now() override { return native::clock_now(); }
  std::optional<DateTime> local_time(int64_t seconds) override { return native::local_time(seconds); }
  std::optional<std::string> environment(const std::string& name) override { return native::environment(name); }
  Opened<Module> load_module(const std::string& name) override { return native::load_module(name); }
  SpoolerQueue spooler_queue(const std::string& name) override { return native::spooler_queue(name); }
  PrinterLanguages printer_languages(const std::string& device_uri) override {
    return native::printer_languages(device_uri);
  }
  Opened<OutputSink> open_pdf_maker(std::unique_ptr<OutputSink> destination) override {
    return native::open_pdf_maker(std::move(destination));
  }
};

}  // namespace

System& real_system() {
  static RealSystem system;
  return system;
}

}  // namespace kesto::platform
