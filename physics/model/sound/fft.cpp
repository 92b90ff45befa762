#include "physics/model/sound/fft.hpp"

#include <kiss_fftr.h>

#include <bit>
#include <cassert>
#include <new>

namespace vibrel {

RealFftPlan::RealFftPlan(std::size_t n)
    : size_(n), state_(kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr)) {
  assert(std::has_single_bit(n) && n >= kFftMinSize && n <= kFftMaxSize);
  if (!state_) throw std::bad_alloc();
}

void RealFftPlan::forward(const float* in, std::complex<float>* out) {
  // std::complex<float> is laid out as two floats, real first, as kiss_fft_cpx.
  kiss_fftr(state_.get(), in, reinterpret_cast<kiss_fft_cpx*>(out));
}

void RealFftPlan::Release::operator()(kiss_fftr_state* state) const { kiss_fftr_free(state); }

}  // namespace vibrel
