// The benchmarks' entry: Google Benchmark's usual main, after setting the
// allocator up as the program does.
//
// Without it the benchmarks' main thread would hand a solve's few megabytes
// of scratch back to the kernel (or map and unmap them afresh) and fault every
// page in again on the next solve: that nearly doubled a fresh 96-element arc
// solve on our machines, and made a figure depend on which benchmarks ran
// before it.
#include <benchmark/benchmark.h>

#include "app/keep_freed_memory.hpp"

int main(int argc, char** argv) {
  vibrel::keep_freed_memory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
