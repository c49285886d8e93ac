// SPDX-License-Identifier: MIT
// kesto: two-up PCL 5 listings of text and Forth screen files.
#include "job/run_job.h"

int main(int argc, char** argv) { return kesto::run_program(argc, argv); }
