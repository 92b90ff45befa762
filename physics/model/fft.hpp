#pragma once
// Forward FFT of real single-precision values (KISS FFT's real transform), for
// the power-of-two lengths that the sound spectrum uses.
#include <complex>
#include <cstddef>

namespace vibrel {

inline constexpr std::size_t kFftMinSize = 1024;
inline constexpr std::size_t kFftMaxSize = 262144;

// out[k] = sum_j in[j] e^{-2 pi i j k / n} for k = 0 .. n / 2, unscaled.
// `in` holds n values, `out` n / 2 + 1; n must be a power of two in
// kFftMinSize .. kFftMaxSize. The plan is made for this call and released
// after it, so the function keeps nothing between calls.
void real_fft_forward(const float* in, std::complex<float>* out, std::size_t n);

}  // namespace vibrel
