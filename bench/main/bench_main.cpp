// The benchmarks' entry: Google Benchmark's usual main, after setting the
// allocator up as the program finds it.
//
// The program solves on its worker threads, whose glibc arenas keep the
// memory that a solve frees for the next one. Benchmarks run on the main
// thread, whose arena by default hands a solve's few megabytes of scratch back
// to the kernel (or maps and unmaps them afresh) and faults every page in
// again on the next solve: that nearly doubled a fresh 96-element arc solve on
// our machines, and made a figure depend on which benchmarks ran before it.
#include <benchmark/benchmark.h>
#include <malloc.h>

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
