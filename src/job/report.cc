// SPDX-License-Identifier: MIT
// Reasons go to standard error, one line each, after the message they
// explain: the messages so far are flushed first, so the two streams keep
// their order when they share a file.
#include "job/job.h"

namespace kesto {

void report(Job& job, const std::string& text) {
  if (job.messages != job.console.err) std::fflush(job.messages);
  std::string line = "kesto: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), job.console.err);
}

void report(Job& job, const std::string& subject, const std::string& reason) { report(job, subject + ": " + reason); }

}  // namespace kesto
