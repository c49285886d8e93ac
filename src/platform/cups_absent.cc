// SPDX-License-Identifier: MIT
// A build without the print spooler's library (no libcups2-dev where it
// was built, or Windows, where PRN is a port): no queue can be asked, and
// every job keeps its PCL.
#include "platform/native.h"

namespace kesto::platform::native {

SpoolerQueue spooler_queue(const std::string& name) {
  SpoolerQueue queue;
  queue.name = name;
  queue.why = "this kesto was built without libcups2-dev and cannot ask the print spooler what a queue takes";
  return queue;
}

PrinterLanguages printer_languages(const std::string&) { return {}; }

}  // namespace kesto::platform::native
