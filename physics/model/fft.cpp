#include "physics/model/fft.hpp"

#include <kiss_fftr.h>

#include <bit>
#include <cassert>
#include <memory>
#include <new>

namespace vibrel {

void real_fft_forward(const float* in, std::complex<float>* out, std::size_t n) {
  assert(std::has_single_bit(n) && n >= kFftMinSize && n <= kFftMaxSize);
  const std::unique_ptr<kiss_fftr_state, decltype(&kiss_fftr_free)> plan(
      kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr), &kiss_fftr_free);
  if (!plan) throw std::bad_alloc();
  // std::complex<float> is laid out as two floats, real first, as kiss_fft_cpx.
  kiss_fftr(plan.get(), in, reinterpret_cast<kiss_fft_cpx*>(out));
}

}  // namespace vibrel
