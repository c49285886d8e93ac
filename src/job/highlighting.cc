// SPDX-License-Identifier: MIT
// See highlighting.h.
#include "job/highlighting.h"

#include <cstring>
#include <functional>

#include "version.h"

namespace kesto {
namespace {

bool points_into(const std::string& text, const char* p) {
  return std::greater_equal<const char*>()(p, text.data()) &&
         std::less_equal<const char*>()(p, text.data() + text.size());
}

std::string refusal_of(const Job& job, const HighlighterError& error) {
  const std::string needs = "-e: highlighting needs the package kesto-highlight";
  switch (error.why) {
    case HighlighterError::not_installed:
      return needs + " (" + error.detail + ")";
    case HighlighterError::not_loadable:
      return needs + " and the libraries it depends on (" + error.detail + ")";
    case HighlighterError::not_available:
      return "-e: highlighting is not available in kesto.exe (its library is not built for Windows); print "
             "without -e";
    case HighlighterError::wrong_version:
      return "-e: the installed kesto-highlight does not fit this kesto (" + error.detail +
             "): install kesto-highlight " KESTO_VERSION;
    case HighlighterError::library_failed:
      return "-e: " + error.detail;
    case HighlighterError::unknown_language:
      break;
  }
  const char* origin = points_into(job.environment_options, job.settings.highlight) ? " (from KESTO)" : "";
  return "-e" + error.detail + origin + ": no language of that name; kesto -e? lists the languages";
}

}  // namespace

bool lists_languages(const Settings& settings) {
  return highlighting(settings) && std::strcmp(settings.highlight, "?") == 0;
}

std::optional<std::string> load_highlighter(Job& job) {
  if (!highlighting(job.settings)) return std::nullopt;
  std::string_view language = lists_languages(job.settings) ? "" : job.settings.highlight;
  Highlighter::Loaded loaded = Highlighter::load(job.system, language);
  if (loaded.error) return refusal_of(job, *loaded.error);
  job.highlighter = std::move(loaded.highlighter);
  return std::nullopt;
}

void print_languages(Job& job) {
  for (const std::string& name : job.highlighter->language_names()) std::fprintf(job.messages, "%s\n", name.c_str());
}

std::optional<std::string> plain_reason(FileHighlight how) {
  switch (how) {
    case FileHighlight::plain:
      return "no language is known for it by its name or first line; printed plain (-eLANG names one)";
    case FileHighlight::failed:
      return "highlighting failed part of the way; the rest is printed plain";
    case FileHighlight::styled:
    case FileHighlight::no_lines:
      break;
  }
  return std::nullopt;
}

}  // namespace kesto
