// SPDX-License-Identifier: MIT
// kesto.exe has no print spooler to hand a PDF to: PRN is the printer port,
// which takes the PCL itself.
#include <cerrno>

#include "platform/native.h"

namespace kesto::platform::native {

Opened<OutputSink> open_pdf_maker(std::unique_ptr<OutputSink>) {
  return {nullptr, Error{ENOSYS, "kesto.exe has no print spooler to send a PDF to"}};
}

}  // namespace kesto::platform::native
