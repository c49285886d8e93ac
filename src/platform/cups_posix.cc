// SPDX-License-Identifier: MIT
// What the print spooler (CUPS) says of a queue, and what a network printer
// says it reads, asked through libcups. The library is loaded with dlopen
// only when a job goes to the spooler, so a listing to a file or a pipe
// never needs it; each function's type is the one <cups/cups.h> declares,
// so the build checks every call.
#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/native.h"

namespace kesto::platform::native {
namespace {

#define KESTO_CUPS_FUNCTIONS(F)                                                                                      \
  F(cupsServer) F(ippPort) F(cupsEncryption) F(httpConnect2) F(httpClose) F(httpSetTimeout) F(httpSeparateURI)      \
  F(cupsGetNamedDest) F(cupsFreeDests) F(cupsGetOption) F(ippNewRequest) F(ippAddString) F(ippAddStrings)           \
  F(cupsDoRequest) F(ippFindAttribute) F(ippGetCount) F(ippGetString) F(ippDelete) F(cupsLastError)                \
  F(cupsLastErrorString)

struct Cups {
#define KESTO_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  KESTO_CUPS_FUNCTIONS(KESTO_CUPS_MEMBER)
#undef KESTO_CUPS_MEMBER
};

template <class Function>
bool bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

struct LoadedCups {
  std::optional<Cups> cups;
  std::string why;  ///< when it could not be loaded
};

LoadedCups load_cups() {
  void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return {std::nullopt, std::string("the print spooler's library cannot be loaded (") +
                              (why != nullptr ? why : "libcups.so.2") + "): install libcups2"};
  }
  Cups cups;
  bool complete = true;
#define KESTO_CUPS_BIND(name) complete = bind(library, #name, cups.name) && complete;
  KESTO_CUPS_FUNCTIONS(KESTO_CUPS_BIND)
#undef KESTO_CUPS_BIND
  if (!complete) return {std::nullopt, "libcups.so.2 lacks functions this program calls: it is too old"};
  return {cups, ""};
}

// Loaded once, on the first question, and kept for the rest of the run.
const LoadedCups& loaded_cups() {
  static const LoadedCups loaded = load_cups();
  return loaded;
}

// The connections, destinations and messages of one question, given back
// to the library when it is answered.
struct Connection {
  const Cups& cups;
  http_t* http;
  ~Connection() {
    if (http != nullptr) cups.httpClose(http);
  }
};

struct Destination {
  const Cups& cups;
  cups_dest_t* dest;
  ~Destination() {
    if (dest != nullptr) cups.cupsFreeDests(1, dest);
  }
  std::string option(const char* name) const {
    const char* value = cups.cupsGetOption(name, dest->num_options, dest->options);
    return value != nullptr ? value : "";
  }
};

struct Message {
  const Cups& cups;
  ipp_t* ipp;
  ~Message() {
    if (ipp != nullptr) cups.ippDelete(ipp);
  }
  std::vector<std::string> strings(const char* name) const {
    std::vector<std::string> values;
    ipp_attribute_t* attribute = cups.ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    for (int i = 0; attribute != nullptr && i < cups.ippGetCount(attribute); ++i) {
      const char* value = cups.ippGetString(attribute, i, nullptr);
      if (value != nullptr) values.emplace_back(value);
    }
    return values;
  }
  std::string string(const char* name) const {
    std::vector<std::string> values = strings(name);
    return values.empty() ? "" : values.front();
  }
};

SpoolerQueue unknown_queue(SpoolerQueue::Answer answer, const std::string& name, const std::string& why) {
  SpoolerQueue queue;
  queue.answer = answer;
  queue.name = name;
  queue.why = why;
  return queue;
}

PrinterLanguages no_languages(PrinterLanguages::Answer answer, const std::string& why) {
  PrinterLanguages languages;
  languages.answer = answer;
  languages.why = why;
  return languages;
}

constexpr int connect_milliseconds = 5000;
constexpr double answer_seconds = 10.0;

// Get-Printer-Attributes for the given attributes, or null with the
// library's last error.
ipp_t* printer_attributes(const Cups& cups, http_t* http, const std::string& uri, const std::string& resource,
                          const std::vector<const char*>& wanted) {
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(wanted.size()), nullptr, wanted.data());
  ipp_t* response = cups.cupsDoRequest(http, request, resource.c_str());
  if (response != nullptr && cups.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    cups.ippDelete(response);
    return nullptr;
  }
  return response;
}

// The name lp would take when none is given, as far as the environment
// says it (the rest lies in lpoptions and the scheduler).
std::pair<std::string, std::string> default_name() {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0' && std::strcmp(value, "lp") != 0)
      return {value, std::string("named by ") + variable};
  }
  return {"", ""};
}

SpoolerQueue missing_queue(const Cups& cups, const std::string& name) {
  SpoolerQueue queue;
  auto [from_environment, origin] = default_name();
  queue.name = name.empty() ? from_environment : name;
  queue.why = name.empty() ? origin : "";
  if (cups.cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
    queue.answer = SpoolerQueue::no_scheduler;
    queue.why = cups.cupsLastErrorString();
  } else {
    queue.answer = queue.name.empty() ? SpoolerQueue::no_default_queue : SpoolerQueue::no_such_queue;
  }
  return queue;
}

void read_queue(const Destination& destination, const Message& attributes, SpoolerQueue& queue) {
  queue.answer = SpoolerQueue::known;
  queue.name = destination.dest->name;
  queue.accepting_jobs = destination.option("printer-is-accepting-jobs") != "false";
  queue.stopped = destination.option("printer-state") == std::to_string(IPP_PSTATE_STOPPED);
  queue.make_and_model = destination.option("printer-make-and-model");
  queue.device_uri = destination.option("device-uri");
  // CUPS's own words for a queue made without a driver.
  queue.raw = queue.make_and_model == "Local Raw Printer";
  if (attributes.ipp == nullptr) return;
  queue.state_message = attributes.string("printer-state-message");
  queue.device_id = attributes.string("printer-device-id");
  queue.sides = attributes.strings("sides-supported");
  queue.media = attributes.strings("media-supported");
  queue.media_sources = attributes.strings("media-source-supported");
}

SpoolerQueue ask_scheduler(const Cups& cups, const std::string& name) {
  const char* server = cups.cupsServer();
  Connection scheduler{cups, cups.httpConnect2(server, cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                               connect_milliseconds, nullptr)};
  if (scheduler.http == nullptr)
    return unknown_queue(SpoolerQueue::no_scheduler, name.empty() ? default_name().first : name,
                         std::string("its scheduler at ") + server + " does not answer");
  cups.httpSetTimeout(scheduler.http, answer_seconds, nullptr, nullptr);
  std::string::size_type slash = name.find('/');
  std::string queue_name = name.substr(0, slash);
  std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
  Destination destination{cups, cups.cupsGetNamedDest(scheduler.http, name.empty() ? nullptr : queue_name.c_str(),
                                                       instance.empty() ? nullptr : instance.c_str())};
  if (destination.dest == nullptr) return missing_queue(cups, name);
  Message attributes{cups, printer_attributes(cups, scheduler.http, destination.option("printer-uri-supported"), "/",
                                              {"printer-device-id", "printer-state-message", "sides-supported",
                                               "media-supported", "media-source-supported"})};
  SpoolerQueue queue;
  read_queue(destination, attributes, queue);
  return queue;
}

}  // namespace

SpoolerQueue spooler_queue(const std::string& name) {
  const LoadedCups& loaded = loaded_cups();
  if (!loaded.cups) return unknown_queue(SpoolerQueue::not_asked, name, loaded.why);
  return ask_scheduler(*loaded.cups, name);
}

PrinterLanguages printer_languages(const std::string& device_uri) {
  const LoadedCups& loaded = loaded_cups();
  if (!loaded.cups) return no_languages(PrinterLanguages::cannot_ask, loaded.why);
  const Cups& cups = *loaded.cups;
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (cups.httpSeparateURI(HTTP_URI_CODING_ALL, device_uri.c_str(), scheme, sizeof scheme, user, sizeof user, host,
                           sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
    return no_languages(PrinterLanguages::cannot_ask, "an address that cannot be read");
  bool secure = std::strcmp(scheme, "ipps") == 0;
  if (!secure && std::strcmp(scheme, "ipp") != 0) return no_languages(PrinterLanguages::cannot_ask, "");
  Connection printer{cups, cups.httpConnect2(host, port, nullptr, AF_UNSPEC,
                                             secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                             connect_milliseconds, nullptr)};
  // libcups keeps no reason worth showing for a connection that failed.
  if (printer.http == nullptr) return no_languages(PrinterLanguages::unreachable, "");
  cups.httpSetTimeout(printer.http, answer_seconds, nullptr, nullptr);
  Message answer{cups, printer_attributes(cups, printer.http, device_uri, resource,
                                          {"document-format-supported", "printer-device-id"})};
  if (answer.ipp == nullptr) return no_languages(PrinterLanguages::unreachable, cups.cupsLastErrorString());
  PrinterLanguages languages = no_languages(PrinterLanguages::answered, "");
  languages.formats = answer.strings("document-format-supported");
  languages.device_id = answer.string("printer-device-id");
  return languages;
}

}  // namespace kesto::platform::native
