#pragma once
// The allocator set up once, before any thread starts, to keep the memory
// that is freed for the next use instead of handing it back to the kernel.
//
// Replies of several megabytes (the spectrum, the per-mode Bode curves) are
// written on the task threads and freed on the host's thread once sent. By
// default glibc maps every block above 128 KiB afresh and unmaps it when
// freed, and trims freed memory at the top of a thread's arena: each reply
// then faulted in every page it wrote again, which cost more than writing it
// (a reply with the Bode curves: 4,700 page faults and 170 ms of processor
// time, against 17 faults and 23 ms with the memory kept). The program keeps
// about 80 MB more between replies instead (each task thread's arena holds
// what its largest reply used).

#include <malloc.h>

namespace vibrel {

inline void keep_freed_memory() {
  // Blocks up to 32 MiB (the largest threshold glibc accepts) come from the
  // arenas, which keep up to 64 MiB free before trimming.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace vibrel
