#include "physics/model/fft.hpp"

#include <kiss_fft.h>

#include <array>
#include <bit>
#include <cassert>
#include <memory>
#include <mutex>
#include <new>

namespace vibrel {
namespace {

// A plan's twiddle factors take n cosines and sines to build, which costs more
// than the transform itself at the spectrum's sizes. Plans depend on nothing
// but the length, so each of the nine lengths gets one immutable plan, built
// on first use and shared by every later call (KISS FFT only reads a plan
// while transforming out of place).
constexpr std::size_t kPlanCount = std::countr_zero(kFftMaxSize) - std::countr_zero(kFftMinSize) + 1;

struct PlanFree {
  void operator()(kiss_fft_state* plan) const { kiss_fft_free(plan); }
};

struct PlanSlot {
  std::once_flag once;
  std::unique_ptr<kiss_fft_state, PlanFree> plan;
};

kiss_fft_cfg plan_for(std::size_t n) {
  static std::array<PlanSlot, kPlanCount> slots;
  PlanSlot& slot = slots[std::countr_zero(n) - std::countr_zero(kFftMinSize)];
  std::call_once(slot.once, [&] {
    slot.plan.reset(kiss_fft_alloc(static_cast<int>(n), 0, nullptr, nullptr));
    if (!slot.plan) throw std::bad_alloc();  // leaves the slot to be tried again
  });
  return slot.plan.get();
}

}  // namespace

void fft_forward(const std::complex<float>* in, std::complex<float>* out, std::size_t n) {
  assert(std::has_single_bit(n) && n >= kFftMinSize && n <= kFftMaxSize && in != out);
  // std::complex<float> is laid out as two floats, real first, as kiss_fft_cpx.
  kiss_fft(plan_for(n), reinterpret_cast<const kiss_fft_cpx*>(in), reinterpret_cast<kiss_fft_cpx*>(out));
}

}  // namespace vibrel
