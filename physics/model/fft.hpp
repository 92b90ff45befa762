#pragma once
// Forward FFT of real single-precision values (KISS FFT underneath), for the
// power-of-two lengths that the sound spectrum uses.
#include <complex>
#include <cstddef>

namespace vibrel {

inline constexpr std::size_t kFftMinSize = 1024;
inline constexpr std::size_t kFftMaxSize = 262144;

// The first `bins` values (bins <= n / 2) of X_k = sum_j x_j e^{-2 pi i j k / n},
// unscaled, for n real values given two per complex value:
// packed[m] = (x_{2m}, x_{2m+1}), m < n / 2. `work` holds n / 2 values; `out`
// may be `packed`. n must be a power of two in kFftMinSize .. kFftMaxSize.
// Safe to call from several threads at once.
void real_fft_forward(const std::complex<float>* packed, std::complex<float>* work, std::complex<float>* out,
                      std::size_t n, std::size_t bins);

}  // namespace vibrel
