#pragma once
// Loops over blocks of vectors that are worth compiling twice: once for any
// x86-64 and once for processors with AVX2 and FMA, the loader choosing the
// copy that the processor runs. The program itself stays portable. Every call
// inside is inlined, so that the loops it calls are compiled wide too.
//
// The loader makes that choice while it relocates the program, before the
// thread sanitizer's runtime is up, and an instrumented chooser crashes there:
// such builds keep the portable copy alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define VIBREL_WIDE_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#else
#define VIBREL_WIDE_KERNEL
#endif
