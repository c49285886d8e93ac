// SPDX-License-Identifier: MIT
// See printer_languages.h. A printer reads kesto's jobs when its command
// set names PCL 5 (PCL, PCL5, PCL5E, PCL5C) or it lists the PCL document
// format. PCL XL (PCLXL, PCL6) is another language, and PCL 3 (PCL3,
// PCL3GUI) an inkjet subset without the fonts and margins a listing uses.
#include "job/printer_languages.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace kesto {
namespace {

std::string trimmed_upper(std::string_view text) {
  std::string word;
  for (char c : text)
    if (c != ' ' && c != '\t') word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return word;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find(separator, start), text.size());
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The value of CMD (or its long name, COMMAND SET) in "KEY:value;KEY:value;".
std::optional<std::string> command_set(const std::string& device_id) {
  for (const std::string& field : split(device_id, ';')) {
    std::size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    std::string key = trimmed_upper(std::string_view(field).substr(0, colon));
    if (key == "CMD" || key == "COMMANDSET") return field.substr(colon + 1);
  }
  return std::nullopt;
}

bool reads_pcl5(const std::string& language) {
  constexpr std::array<std::string_view, 4> pcl5 = {"PCL", "PCL5", "PCL5E", "PCL5C"};
  std::string word = trimmed_upper(language);
  return std::find(pcl5.begin(), pcl5.end(), word) != pcl5.end();
}

bool lists(const std::vector<std::string>& formats, std::string_view wanted) {
  return std::any_of(formats.begin(), formats.end(), [&](const std::string& format) {
    return trimmed_upper(format) == trimmed_upper(wanted);
  });
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

LanguageVerdict by_device_id(const std::string& device_id, const std::string& whose) {
  std::optional<bool> reads = command_set_reads_pcl5(device_id);
  if (!reads) return {LanguageVerdict::cannot_tell, whose + " names no printer languages"};
  return {*reads ? LanguageVerdict::reads_pcl : LanguageVerdict::reads_no_pcl,
          whose + " names " + *command_set(device_id)};
}

// A print spooler at the other end (another CUPS) takes raw jobs whatever
// its printer reads: only its device ID tells.
LanguageVerdict printer_verdict(const platform::PrinterLanguages& printer) {
  if (lists(printer.formats, "application/vnd.cups-raw")) {
    LanguageVerdict verdict = by_device_id(printer.device_id, "the print spooler it passes jobs to");
    if (verdict.kind == LanguageVerdict::cannot_tell)
      verdict.why = "passes its jobs to another print spooler, which does not say what its printer reads";
    return verdict;
  }
  if (lists(printer.formats, "application/vnd.hp-PCL")) return {LanguageVerdict::reads_pcl, "its printer takes PCL"};
  LanguageVerdict by_id = by_device_id(printer.device_id, "its printer's device ID");
  if (by_id.kind == LanguageVerdict::reads_pcl) return by_id;
  if (printer.formats.empty()) {
    if (by_id.kind == LanguageVerdict::reads_no_pcl) return by_id;
    return {LanguageVerdict::cannot_tell, "has a printer that does not say what it reads"};
  }
  return {LanguageVerdict::reads_no_pcl, "its printer takes " + joined(printer.formats)};
}

}  // namespace

std::optional<bool> command_set_reads_pcl5(const std::string& device_id) {
  std::optional<std::string> languages = command_set(device_id);
  if (!languages) return std::nullopt;
  std::vector<std::string> words = split(*languages, ',');
  return std::any_of(words.begin(), words.end(), reads_pcl5);
}

LanguageVerdict queue_languages(platform::System& system, const platform::SpoolerQueue& queue) {
  LanguageVerdict by_driver = by_device_id(queue.device_id, "its driver");
  if (by_driver.kind != LanguageVerdict::cannot_tell) return by_driver;
  platform::PrinterLanguages printer;
  if (!queue.device_uri.empty()) printer = system.printer_languages(queue.device_uri);
  if (printer.answer == platform::PrinterLanguages::answered) return printer_verdict(printer);
  if (printer.answer == platform::PrinterLanguages::unreachable)
    return {LanguageVerdict::unreachable, "its printer does not answer at " + queue.device_uri +
                                              (printer.why.empty() ? "" : " (" + printer.why + ")")};
  // A queue without a driver was made to pass a printer language through.
  if (queue.raw) return {LanguageVerdict::reads_pcl, "a raw queue"};
  return {LanguageVerdict::cannot_tell, "does not say what its printer reads"};
}

}  // namespace kesto
