// SPDX-License-Identifier: MIT
// The choice of kernel at run time, and the kernels as plain calls for the
// tests. See special_scan.h.
#include "printers/special_scan.h"

namespace kesto {
namespace {

template <Encoding encoding>
std::size_t copy_run_by(ScanKernel kernel, char* dest, const char* text, std::size_t limit, std::size_t readable) {
  switch (kernel) {
#if KESTO_AVX2_SCAN
    case ScanKernel::avx2:
      return Avx2Scan::copy_run<encoding>(dest, text, limit, readable);
#endif
#if KESTO_SSE2_SCAN
    case ScanKernel::sse2:
      return Sse2Scan::copy_run<encoding>(dest, text, limit, readable);
#endif
    default:
      return WordScan::copy_run<encoding>(dest, text, limit, readable);
  }
}

}  // namespace

bool scan_available(ScanKernel kernel) {
  switch (kernel) {
    case ScanKernel::words:
      return true;
    case ScanKernel::sse2:
#if KESTO_SSE2_SCAN
      return true;
#else
      return false;
#endif
    case ScanKernel::avx2:
#if KESTO_AVX2_SCAN
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

ScanKernel fastest_scan() {
  for (ScanKernel kernel : {ScanKernel::avx2, ScanKernel::sse2})
    if (scan_available(kernel)) return kernel;
  return ScanKernel::words;
}

std::size_t copy_run_with(ScanKernel kernel, Encoding encoding, char* dest, const char* text, std::size_t limit,
                          std::size_t readable) {
  if (encoding == Encoding::utf8) return copy_run_by<Encoding::utf8>(kernel, dest, text, limit, readable);
  return copy_run_by<Encoding::bytes>(kernel, dest, text, limit, readable);
}

}  // namespace kesto
