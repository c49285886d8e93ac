// SPDX-License-Identifier: MIT
// See spooler_sink.h.
#include "job/spooler_sink.h"

namespace kesto {
namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t utf8_length(const std::string& text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80             ? 1
                       : (lead & 0xe0) == 0xc0 ? 2
                       : (lead & 0xf0) == 0xe0 ? 3
                       : (lead & 0xf8) == 0xf0 ? 4
                                               : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 0;
  return length;
}

std::string lp_did(const std::string& what) { return "the print spooler (lp) " + what; }

}  // namespace

std::vector<std::string> raw_job_options() { return {"-o", "raw"}; }

// CUPS takes a job name of at most 255 bytes of UTF-8 without control
// characters; anything else would make it refuse the job.
std::string spooler_title(const std::string& text) {
  std::string title;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8_length(text, at);
    unsigned char c = static_cast<unsigned char>(text[at]);
    std::string piece = length == 0 || c < 0x20 || c == 0x7f ? "?" : text.substr(at, length);
    at += length == 0 ? 1 : length;
    if (title.size() + piece.size() > 255) break;
    title += piece;
  }
  return title;
}

std::vector<std::string> lp_arguments(const std::string& title, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"-t", spooler_title(title)};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

std::optional<std::string> request_id_in(const std::string& answer) {
  const std::string lead = "request id is ";
  std::string::size_type at = answer.find(lead);
  if (at == std::string::npos) return std::nullopt;
  at += lead.size();
  std::string::size_type end = answer.find_first_of(" \t\r\n", at);
  std::string id = answer.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (id.empty()) return std::nullopt;
  return id;
}

std::string place_text(const platform::TemporaryPlace& place) {
  return place.from_tmpdir ? "TMPDIR=" + place.directory : place.directory + " (TMPDIR is not set)";
}

SpoolerSink::SpoolerSink(std::unique_ptr<platform::SpoolerProcess> process, std::vector<std::string> options)
    : process_(std::move(process)), options_(std::move(options)) {}

std::optional<platform::Error> SpoolerSink::write(const char* data, std::size_t count) {
  std::optional<platform::Error> failed = process_->write(data, count);
  if (failed) {
    failed->text += " (in the job's temporary file in " + place_text(process_->place()) + ")";
    incomplete_ = true;
  }
  return failed;
}

// lp gets the job only when all of it was written.
std::optional<std::string> SpoolerSink::close() {
  if (incomplete_) return "the job was not handed to the print spooler";
  return hand_over();
}

std::optional<std::string> SpoolerSink::hand_over() {
  // A signal that came once the job was whole, before lp could start: lp
  // never starts, and the run ends with nothing printed.
  if (std::optional<int> signal = process_->pending_signal()) {
    interrupted_ = platform::Interruption{*signal, platform::Interruption::not_begun};
    return "interrupted: the job was not handed to the print spooler";
  }
  platform::SpoolerRun run = process_->run(lp_arguments(title_, options_));
  request_id_ = request_id_in(run.answer);
  std::optional<std::string> failed = judge(run);
  if (run.interrupted_by != 0) interrupted_ = platform::Interruption{run.interrupted_by, handover_of(run, failed)};
  return failed;
}

// lp's own end, as the reason the handover failed.
std::optional<std::string> SpoolerSink::judge(const platform::SpoolerRun& run) {
  using End = platform::SpoolerRun::End;
  switch (run.end) {
    case End::not_started:
      return lp_did("could not be started: " + run.error.text);
    case End::not_awaited:
      return lp_did("could not be waited for: " + run.error.text);
    case End::killed:
      return lp_did("was ended by signal " + std::to_string(run.number));
    case End::cut_short:
      return lp_did("was cut short, as a signal ended the run");
    case End::exited:
      break;
  }
  if (run.number != 0) return lp_did("failed with exit status " + std::to_string(run.number));
  if (run.bytes_read < run.job_size)
    return lp_did("ended without reading the whole job (" + std::to_string(run.bytes_read) + " of " +
                  std::to_string(run.job_size) + " bytes)");
  return std::nullopt;
}

// lp says the request id once the spooler has the whole job; short of its
// word, how far it read tells what the spooler can have.
platform::Interruption::Handover SpoolerSink::handover_of(const platform::SpoolerRun& run,
                                                          const std::optional<std::string>& failed) const {
  using Handover = platform::Interruption::Handover;
  if (request_id_ || !failed) return Handover::accepted;
  if (run.bytes_read == 0) return Handover::not_begun;
  return run.bytes_read < run.job_size ? Handover::part_read : Handover::all_read;
}

}  // namespace kesto
