// SPDX-License-Identifier: MIT
// See print_route.h. The spooler is asked only when a job goes to it, and
// only what the route needs: a queue that cannot take the job refuses it
// before anything is sent; an answer that cannot be had keeps the PCL, as
// kesto has always sent it, and says so.
#include "job/print_route.h"

#include <algorithm>
#include <cerrno>

#include "job/printer_languages.h"

namespace kesto {
namespace {

using platform::SpoolerQueue;

bool same_ignoring_case(const char* text, const char* lower) {
  for (; *text != '\0' && *lower != '\0'; ++text, ++lower)
    if ((*text >= 'A' && *text <= 'Z' ? *text - 'A' + 'a' : *text) != *lower) return false;
  return *text == *lower;
}

std::string queue_words(const std::string& name) { return name.empty() ? "the default queue" : "queue " + name; }

const char* const as_before = "; the job goes as PCL, as it always has";

// Why the spooler cannot take the job at all.
std::optional<std::string> queue_refusal(const SpoolerQueue& queue) {
  if (queue.answer == SpoolerQueue::no_such_queue)
    return "the print spooler has no queue " + queue.name + (queue.why.empty() ? "" : " (" + queue.why + ")");
  if (queue.answer == SpoolerQueue::no_default_queue)
    return std::string("the print spooler has no default queue: name one with -q, LPDEST or lpoptions -d");
  if (queue.answer != SpoolerQueue::known || queue.accepting_jobs) return std::nullopt;
  return queue_words(queue.name) + " is not accepting jobs" +
         (queue.state_message.empty() ? "" : " (" + queue.state_message + ")") + ": cupsaccept " + queue.name +
         " opens it";
}

std::string unasked_note(const SpoolerQueue& queue) {
  if (queue.answer == SpoolerQueue::no_scheduler)
    return "the print spooler cannot say what " + queue_words(queue.name) + " takes: " + queue.why + as_before;
  return queue.why + as_before;
}

std::string stopped_note(const SpoolerQueue& queue) {
  return queue_words(queue.name) + " is stopped" +
         (queue.state_message.empty() ? "" : " (" + queue.state_message + ")") +
         ": the job waits there until cupsenable " + queue.name + " starts it";
}

struct Decision {
  PrintRoute route = PrintRoute::pcl;
  std::string why_pdf;
  std::vector<std::string> notes;
  std::optional<std::string> refusal;
};

Decision decide(Job& job, const SpoolerQueue& queue, std::optional<PrintRoute> forced) {
  Decision decision;
  if (forced == PrintRoute::pdf) {
    decision.route = PrintRoute::pdf;
    decision.why_pdf = "-fpdf asks for PDF";
    return decision;
  }
  if (queue.answer != SpoolerQueue::known) {
    decision.notes.push_back(unasked_note(queue));
    return decision;
  }
  LanguageVerdict verdict = queue_languages(job.system, queue);
  std::string subject = queue_words(queue.name);
  if (verdict.kind == LanguageVerdict::reads_no_pcl) {
    decision.route = PrintRoute::pdf;
    decision.why_pdf = subject + " reads no PCL: " + verdict.why;
  } else if (verdict.kind == LanguageVerdict::unreachable) {
    decision.refusal =
        subject + ": " + verdict.why + "; nothing was sent (-fpcl or -fpdf sends the job without asking it)";
  } else if (verdict.kind == LanguageVerdict::cannot_tell) {
    decision.notes.push_back(subject + " " + verdict.why + as_before + " (-fpdf sends it as PDF)");
  }
  return decision;
}

// One job option: lp gets "-o name=value" when the queue offers the value,
// or does not say what it offers (or was not asked).
struct JobOption {
  const char* name;
  std::string value;
  std::string asked_by;  ///< the option of kesto's that asks for it, in words
};

void add_offered(std::vector<std::string>& words, std::vector<std::string>& notes, const SpoolerQueue* queue,
                 const std::vector<std::string>* offered, const JobOption& option) {
  std::string setting = std::string(option.name) + "=" + option.value;
  if (queue != nullptr && !offered->empty() &&
      std::find(offered->begin(), offered->end(), option.value) == offered->end()) {
    notes.push_back(queue_words(queue->name) + " does not offer " + setting + " (" + option.asked_by +
                    "); it prints with its own setting");
    return;
  }
  words.insert(words.end(), {"-o", setting});
}

// The PCL job's paper sources 1 (main), 4 (lower, the alternate) and 2
// (manual feed).
std::string media_source(int16_t paper_bin) {
  if (paper_bin == 1) return "main";
  if (paper_bin == 2) return "alternate";
  return "manual";
}

std::string maker_trouble(const platform::Error& error) {
  if (error.code == ENOENT) return "which is not installed";
  return "and " + error.text;
}

}  // namespace

std::optional<PrintRoute> forced_route(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (same_ignoring_case(value, "pcl")) return PrintRoute::pcl;
  if (same_ignoring_case(value, "pdf")) return PrintRoute::pdf;
  return std::nullopt;
}

std::vector<std::string> lp_options(PrintRoute route, const Settings& s, const SpoolerQueue* queue,
                                    std::vector<std::string>& notes) {
  std::vector<std::string> words;
  if (s.queue_name != nullptr) words.insert(words.end(), {"-d", s.queue_name});
  if (route == PrintRoute::pcl) {
    words.insert(words.end(), {"-o", "raw"});
    return words;
  }
  // What the PCL job selects itself: one side, or both bound on the long
  // edge (ESC&l1S); letter or A4; the paper source.
  bool asked = queue != nullptr;
  add_offered(words, notes, queue, asked ? &queue->sides : nullptr,
              {"sides", s.duplex ? "two-sided-long-edge" : "one-sided", s.duplex ? "-d" : "without -d"});
  add_offered(words, notes, queue, asked ? &queue->media : nullptr,
              {"media", s.a4_paper ? "iso_a4_210x297mm" : "na_letter_8.5x11in", s.a4_paper ? "-a" : "without -a"});
  if (s.paper_bin > 0)
    add_offered(words, notes, queue, asked ? &queue->media_sources : nullptr,
                {"media-source", media_source(s.paper_bin), "-b" + std::to_string(s.paper_bin)});
  // The PDF holds each sheet once: the copies the PCL header asks for are lp's.
  if (s.copies > 1) words.insert(words.end(), {"-n", std::to_string(s.copies)});
  return words;
}

std::optional<std::string> route_spooler_job(Job& job, std::unique_ptr<platform::OutputSink>& sink) {
  const Settings& s = job.settings;
  std::optional<PrintRoute> forced = forced_route(s.route_name);
  if (forced == PrintRoute::pcl) {
    std::vector<std::string> none;
    sink->set_spooler_options(lp_options(PrintRoute::pcl, s, nullptr, none));
    return std::nullopt;
  }
  SpoolerQueue queue = job.system.spooler_queue(s.queue_name != nullptr ? s.queue_name : "");
  if (std::optional<std::string> refused = queue_refusal(queue)) return refused;
  Decision decision = decide(job, queue, forced);
  if (decision.refusal) return decision.refusal;
  bool known = queue.answer == SpoolerQueue::known;
  if (known && queue.stopped) decision.notes.push_back(stopped_note(queue));
  sink->set_spooler_options(lp_options(decision.route, s, known ? &queue : nullptr, decision.notes));
  if (decision.route == PrintRoute::pdf) {
    platform::Opened<platform::OutputSink> maker = job.system.open_pdf_maker(std::move(sink));
    if (!maker.file)
      return decision.why_pdf + "; the PDF is made by kesto-preview, " + maker_trouble(maker.error) +
             ": install the kesto-preview package";
    sink = std::move(maker.file);
    job.sent_as_pdf = true;
  }
  for (const std::string& note : decision.notes) report(job, note);
  return std::nullopt;
}

}  // namespace kesto
