#pragma once
// Forward complex FFT of single-precision values (KISS FFT), for the
// power-of-two lengths that the sound spectrum uses.
#include <complex>
#include <cstddef>

namespace vibrel {

inline constexpr std::size_t kFftMinSize = 1024;
inline constexpr std::size_t kFftMaxSize = 262144;

// out = sum_j in[j] e^{-2 pi i j k / n}, unscaled. n must be a power of two
// in kFftMinSize .. kFftMaxSize; in and out hold n values and do not overlap.
// Safe to call from several threads at once.
void fft_forward(const std::complex<float>* in, std::complex<float>* out, std::size_t n);

}  // namespace vibrel
