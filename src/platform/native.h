// SPDX-License-Identifier: MIT
// What each system's files of this folder provide; real_system.cc puts it
// behind the System interface. The build picks the *_posix.cc or the
// *_win32.cc files.
#pragma once

#include "platform/system.h"

namespace kesto::platform::native {

std::unique_ptr<FileCursor> search_files(const std::string& argument);
Opened<InputFile> open_input(const std::string& path);
Opened<InputFile> open_standard_input();
FileId standard_input_id();
OutputKind output_kind(const std::string& name);
FileId output_file_id(const std::string& name);
Opened<OutputSink, OutputFailure> open_output(const std::string& name);
Opened<SpoolerProcess, OutputFailure> open_spooler();
bool standard_output_is_terminal();
int standard_output_error();
std::unique_ptr<InterruptHold> hold_interrupts();
std::optional<int64_t> clock_now();
std::optional<DateTime> local_time(int64_t seconds);
std::optional<std::string> environment(const std::string& name);
Opened<Module> load_module(const std::string& name);
SpoolerQueue spooler_queue(const std::string& name);
PrinterLanguages printer_languages(const std::string& device_uri);
Opened<OutputSink> open_pdf_maker(std::unique_ptr<OutputSink> destination);
/// The system's message for an error number.
std::string error_text(int code);
inline Error error_of(int code) { return {code, error_text(code)}; }

}  // namespace kesto::platform::native
