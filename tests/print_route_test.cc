// SPDX-License-Identifier: MIT
// The route of a job for the print spooler, through the fake system: what
// the spooler and the printer say decides between the PCL as it is and a
// PDF of the same sheets; lp's words, the notes, the closing line, and the
// refusals that send nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "job/printer_languages.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using platform::PrinterLanguages;
using platform::SpoolerQueue;

const std::string driverless_uri = "ipp://printer.example/ipp/print";

void driver_without_pcl(FakeSystem& s) { s.spooler_answer.device_id = "MFG:Brother;CMD:PJL,HBP,URF;"; }

// A driverless queue: no device ID of its own, the printer answers itself.
std::function<void(FakeSystem&)> driverless(std::vector<std::string> formats, std::string device_id = "") {
  return [formats, device_id](FakeSystem& s) {
    s.spooler_answer.device_id = "";
    s.spooler_answer.device_uri = driverless_uri;
    s.printer_answer.answer = PrinterLanguages::answered;
    s.printer_answer.formats = formats;
    s.printer_answer.device_id = device_id;
  };
}

std::function<void(FakeSystem&)> unanswered(SpoolerQueue::Answer answer, std::string why) {
  return [answer, why](FakeSystem& s) {
    s.spooler_answer = {};
    s.spooler_answer.answer = answer;
    s.spooler_answer.name = "laser";
    s.spooler_answer.why = why;
  };
}

const std::vector<std::string> letter_one_side = {"-o", "sides=one-sided", "-o", "media=na_letter_8.5x11in"};
const std::string as_before = "; the job goes as PCL, as it always has";

struct RouteCase {
  const char* what;
  std::vector<std::string> words;  // before the file
  std::function<void(FakeSystem&)> setup;
  std::vector<std::string> lp_words;
  bool pdf;
  std::string err;
  std::vector<std::string> queues_asked, printers_asked;
};

std::vector<RouteCase> route_cases() {
  const std::vector<std::string> raw = {"-o", "raw"};
  const std::vector<std::string> lp_default = {""};
  return {
      {"a queue whose driver names PCL gets the job as it is", {}, nullptr, raw, false, "", lp_default, {}},
      {"-q names the queue to lp and to the question", {"-qlaser"}, nullptr, {"-d", "laser", "-o", "raw"}, false,
       "", {"laser"}, {}},
      {"a driver without PCL: the sheets go as PDF, one side, letter", {}, driver_without_pcl, letter_one_side, true,
       "", lp_default, {}},
      {"duplex bound on the long edge, A4 and the lower tray travel as job options",
       {"-d", "-a", "-b2"},
       driver_without_pcl,
       {"-o", "sides=two-sided-long-edge", "-o", "media=iso_a4_210x297mm", "-o", "media-source=alternate"},
       true,
       "",
       lp_default,
       {}},
      {"the upper tray is the main one, any other bin manual feed", {"-qlaser", "-b1"}, driver_without_pcl,
       {"-d", "laser", "-o", "sides=one-sided", "-o", "media=na_letter_8.5x11in", "-o", "media-source=main"}, true,
       "", {"laser"}, {}},
      {"copies travel as lp's, as the PDF holds each sheet once", {"-k3"}, driver_without_pcl,
       {"-o", "sides=one-sided", "-o", "media=na_letter_8.5x11in", "-n", "3"}, true, "", lp_default, {}},
      {"-b3", {"-b3"}, driver_without_pcl,
       {"-o", "sides=one-sided", "-o", "media=na_letter_8.5x11in", "-o", "media-source=manual"}, true, "",
       lp_default, {}},
      {"what the queue does not offer stays out, and is said",
       {"-d", "-b2"},
       [](FakeSystem& s) {
         driver_without_pcl(s);
         s.spooler_answer.sides = {"one-sided"};
         s.spooler_answer.media = {"iso_a4_210x297mm", "na_letter_8.5x11in"};
         s.spooler_answer.media_sources = {"auto", "main"};
       },
       {"-o", "media=na_letter_8.5x11in"},
       true,
       "kesto: queue laser does not offer sides=two-sided-long-edge (-d); it prints with its own setting\n"
       "kesto: queue laser does not offer media-source=alternate (-b2); it prints with its own setting\n",
       lp_default,
       {}},
      {"a driverless printer's own formats decide", {}, driverless({"application/pdf", "image/pwg-raster"}),
       letter_one_side, true, "", lp_default, {driverless_uri}},
      {"a printer that lists the PCL format gets PCL", {},
       driverless({"application/pdf", "application/vnd.hp-PCL"}), raw, false, "", lp_default, {driverless_uri}},
      {"a printer's device ID that names PCL 5 counts", {}, driverless({"application/pdf"}, "MFG:HP;CMD:PJL,PCL5E;"),
       raw, false, "", lp_default, {driverless_uri}},
      {"PCL XL is another language", {}, driverless({"application/pdf"}, "MFG:HP;CMD:PJL,PCLXL;"), letter_one_side,
       true, "", lp_default, {driverless_uri}},
      {"another spooler at the other end that does not say keeps the PCL, and says so", {},
       driverless({"application/vnd.cups-raw", "application/pdf"}), raw, false,
       "kesto: queue laser passes its jobs to another print spooler, which does not say what its printer reads" +
           as_before + " (-fpdf sends it as PDF)\n",
       lp_default, {driverless_uri}},
      {"another spooler's device ID tells", {},
       driverless({"application/vnd.cups-raw", "application/pdf"}, "MFG:X;CMD:POSTSCRIPT;"), letter_one_side, true,
       "", lp_default, {driverless_uri}},
      {"a printer that says nothing keeps the PCL, and says so", {}, driverless({}), raw, false,
       "kesto: queue laser has a printer that does not say what it reads" + as_before +
           " (-fpdf sends it as PDF)\n",
       lp_default, {driverless_uri}},
      {"a raw queue was made to pass PCL on",
       {},
       [](FakeSystem& s) {
         s.spooler_answer.device_id = "";
         s.spooler_answer.raw = true;
       },
       raw,
       false,
       "",
       lp_default,
       {"socket://laser.example"}},
      {"a queue that does not say keeps the PCL, and says so", {},
       [](FakeSystem& s) { s.spooler_answer.device_id = "MFG:Test;MDL:Passthrough;"; }, raw, false,
       "kesto: queue laser does not say what its printer reads" + as_before + " (-fpdf sends it as PDF)\n",
       lp_default, {"socket://laser.example"}},
      {"no scheduler: the PCL goes, and the reason is said", {},
       unanswered(SpoolerQueue::no_scheduler, "its scheduler at /run/cups/cups.sock does not answer"), raw, false,
       "kesto: the print spooler cannot say what queue laser takes: its scheduler at /run/cups/cups.sock does not "
       "answer" +
           as_before + "\n",
       lp_default, {}},
      {"a kesto that cannot ask says so", {}, unanswered(SpoolerQueue::not_asked, "libcups.so.2 cannot be loaded"),
       raw, false, "kesto: libcups.so.2 cannot be loaded" + as_before + "\n", lp_default, {}},
      {"a stopped queue takes the job, which waits there",
       {},
       [](FakeSystem& s) {
         s.spooler_answer.stopped = true;
         s.spooler_answer.state_message = "Paused";
       },
       raw,
       false,
       "kesto: queue laser is stopped (Paused): the job waits there until cupsenable laser starts it\n",
       lp_default,
       {}},
      {"-fpcl asks nothing", {"-fpcl"}, driver_without_pcl, raw, false, "", {}, {}},
      {"-fPDF asks the queue what it offers, not what its printer reads", {"-fPDF"},
       driverless({"application/vnd.hp-PCL"}), letter_one_side, true, "", lp_default, {}},
      {"-fpdf from KESTO, without a scheduler", {},
       [](FakeSystem& s) {
         unanswered(SpoolerQueue::no_scheduler, "down")(s);
         s.environment_values["KESTO"] = "-fpdf";
       },
       letter_one_side, true, "", lp_default, {}},
  };
}

// The job as kesto writes it to a file, with the same words.
std::string job_written_to_file(const std::vector<std::string>& words) {
  FakeSystem system;
  system.add_file("a.txt", "some text\n");
  std::vector<std::string> to_file = words;
  to_file.insert(to_file.end(), {"-ojob.pcl", "a.txt"});
  run_kesto(system, to_file);
  return system.outputs["job.pcl"];
}

TEST(PrintRoute, TheQueueSaysWhichLanguageTheJobGoesIn) {
  for (const RouteCase& c : route_cases()) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", "some text\n");
    if (c.setup) c.setup(system);
    std::vector<std::string> words = c.words;
    words.push_back("a.txt");
    RunResult r = run_kesto(system, words);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(system.spooler.runs.size(), 1u);
    const std::vector<std::string>& lp = system.spooler.runs[0];  // -t TITLE, then the route's words
    EXPECT_EQ(std::vector<std::string>(lp.begin() + 2, lp.end()), c.lp_words);
    std::string pcl = job_written_to_file(c.words);
    EXPECT_TRUE(same_bytes(c.pdf ? "PDF of " + pcl : pcl, r.pcl));
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(lp[1], "kesto: a.txt");
    const bool copies = std::find(c.words.begin(), c.words.end(), "-k3") != c.words.end();
    std::string tail = std::string("Request id: laser-42\nDone: ") +
                       (copies ? "3 sheets on 3 leaves" : "1 sheet on 1 leaf") + " of paper" +
                       (c.pdf ? ", sent as PDF.\n" : ".\n");
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail);
    EXPECT_EQ(system.queues_asked, c.queues_asked);
    EXPECT_EQ(system.printers_asked, c.printers_asked);
  }
}

// Nothing is sent: the output is refused as one that cannot be opened.
TEST(PrintRoute, AQueueThatCannotTakeTheJobIsRefusedBeforeAnythingIsSent) {
  const std::string pdf_maker = "; the PDF is made by kesto-preview, ";
  const std::string install = ": install the kesto-preview package";
  struct {
    const char* what;
    std::vector<std::string> words;
    std::function<void(FakeSystem&)> setup;
    std::string reason;
  } cases[] = {
      {"no queue of the name -q gives", {"-qnosuch"},
       [](FakeSystem& s) {
         unanswered(SpoolerQueue::no_such_queue, "")(s);
         s.spooler_answer.name = "nosuch";
       },
       "the print spooler has no queue nosuch"},
      {"no queue of the name LPDEST gives", {}, unanswered(SpoolerQueue::no_such_queue, "named by LPDEST"),
       "the print spooler has no queue laser (named by LPDEST)"},
      {"no queue named and no default", {}, unanswered(SpoolerQueue::no_default_queue, ""),
       "the print spooler has no default queue: name one with -q, LPDEST or lpoptions -d"},
      {"a queue that does not accept jobs",
       {},
       [](FakeSystem& s) {
         s.spooler_answer.accepting_jobs = false;
         s.spooler_answer.state_message = "Out of toner";
       },
       "queue laser is not accepting jobs (Out of toner): cupsaccept laser opens it"},
      {"a printer that does not answer",
       {},
       [](FakeSystem& s) {
         driverless({})(s);
         s.printer_answer.answer = PrinterLanguages::unreachable;
       },
       "queue laser: its printer does not answer at " + driverless_uri +
           "; nothing was sent (-fpcl or -fpdf sends the job without asking it)"},
      {"the PDF route without kesto-preview",
       {},
       [](FakeSystem& s) {
         driver_without_pcl(s);
         s.pdf_maker_refusal = platform::Error{ENOENT, "kesto-preview is not installed"};
       },
       "queue laser reads no PCL: its driver names PJL,HBP,URF" + pdf_maker + "which is not installed" + install},
      {"a kesto-preview that makes no PDF",
       {"-fpdf"},
       [](FakeSystem& s) {
         s.pdf_maker_refusal = platform::Error{ENOEXEC, "/usr/bin/kesto-preview cannot make PDF (no cairo)"};
       },
       "-fpdf asks for PDF" + pdf_maker + "and /usr/bin/kesto-preview cannot make PDF (no cairo)" + install},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.add_file("a.txt", "some text\n");
    c.setup(system);
    std::vector<std::string> words = c.words;
    words.push_back("a.txt");
    RunResult r = run_kesto(system, words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(banner) + "Error opening print device: PRN\n");
    EXPECT_EQ(r.err, "kesto: PRN: " + c.reason + "\n");
    EXPECT_EQ(r.pcl, "");
    EXPECT_TRUE(system.spooler.runs.empty());
  }
}

TEST(PrintRoute, QueueAndLanguageChangeNothingForAFile) {
  FakeSystem system;
  system.add_file("a.txt", "some text\n");
  driver_without_pcl(system);
  RunResult r = run_kesto(system, {"-qlaser", "-fpdf", "-ojob.pcl", "a.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(job_written_to_file({}), r.pcl));
  EXPECT_TRUE(system.queues_asked.empty());
}

TEST(PrintRoute, ACommandSetReadsPcl5WhenItNamesPcl5) {
  struct {
    const char* device_id;
    std::optional<bool> reads;
  } cases[] = {
      {"MFG:HP;MDL:LaserJet 4250;CMD:PJL,PML,PCLXL,POSTSCRIPT,PCL;", true},
      {"MFG:Brother;CMD:PJL,HBP,URF;", false},  // a host-based printer
      {"mfg:x;cmd:pcl5c;", true},               // keys and words in any case
      {"COMMAND SET: PJL , PCL 5E ;", true},    // the long key, blanks anywhere
      {"CMD:PCLXL;", false},                    // PCL 6 XL alone
      {"CMD:PCL6;", false},
      {"CMD:PCL3GUI,PCL3;", false},  // the inkjet subset
      {"CMD:PDF,PWG,URF,PCLM;", false},
      {"CMD:;", false},
      {"MFG:X;MDL:Y;", std::nullopt},  // no command set: it does not say
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_id);
    EXPECT_EQ(command_set_reads_pcl5(c.device_id), c.reads);
  }
}

}  // namespace
}  // namespace kesto::testing
