// The job header sets up every page of the job: landscape, 5.6/48-inch
// lines, 64 lines of text without perforation skip, 300 dpi, 17 pitch.
#include "job/job_header.h"

namespace kesto {
namespace {

// The PCL paper source numbers for the -b values 1 and 2; anything else
// above 0 is manual feed.
int paper_source(int16_t paper_bin) {
  if (paper_bin == 1) return 1;
  if (paper_bin == 2) return 4;
  return 2;
}

}  // namespace

void write_job_header(OutputStream& out, const Settings& s, int16_t top_margin) {
  put(out, "\033E");
  put(out, "\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R");
  put(out, "\033(s0p0s0b17H");
  put(out, "\033&l");
  put_int(out, top_margin);
  put(out, 'E');
  put(out, s.duplex ? "\033&l1S" : "\033&l0S");
  if (s.paper_bin > 0) {
    put(out, "\033&l");
    put_int(out, paper_source(s.paper_bin));
    put(out, 'H');
  }
}

void write_job_end(OutputStream& out) { put(out, "\033E"); }

}  // namespace kesto
