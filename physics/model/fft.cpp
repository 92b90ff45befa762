#include "physics/model/fft.hpp"

#include <kiss_fft.h>

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>

namespace vibrel {
namespace {

// A real transform of length n is a complex transform of length n / 2 over
// the samples taken in pairs, followed by a split of the even and odd parts:
// half the work of a complex transform of length n.
constexpr std::size_t kHalfMin = kFftMinSize / 2;
constexpr std::size_t kHalfMax = kFftMaxSize / 2;

// A plan's twiddle factors take n cosines and sines to build, which costs more
// than the transform itself at the spectrum's sizes. Plans depend on nothing
// but the length, so each of the nine lengths gets one immutable plan, built
// on first use and shared by every later call (KISS FFT only reads a plan
// while transforming out of place).
constexpr std::size_t kPlanCount = std::countr_zero(kHalfMax) - std::countr_zero(kHalfMin) + 1;

struct PlanFree {
  void operator()(kiss_fft_state* plan) const { kiss_fft_free(plan); }
};

struct PlanSlot {
  std::once_flag once;
  std::unique_ptr<kiss_fft_state, PlanFree> plan;
};

kiss_fft_cfg plan_for(std::size_t n) {
  static std::array<PlanSlot, kPlanCount> slots;
  PlanSlot& slot = slots[std::countr_zero(n) - std::countr_zero(kHalfMin)];
  std::call_once(slot.once, [&] {
    slot.plan.reset(kiss_fft_alloc(static_cast<int>(n), 0, nullptr, nullptr));
    if (!slot.plan) throw std::bad_alloc();  // leaves the slot to be tried again
  });
  return slot.plan.get();
}

// The split twiddles e^{-2 pi i k / n} advance by rotation, restarted from a
// direct evaluation every kTwiddleBlock bins (error near 1e-14).
constexpr std::size_t kTwiddleBlock = 64;

}  // namespace

void real_fft_forward(const std::complex<float>* packed, std::complex<float>* work, std::complex<float>* out,
                      std::size_t n, std::size_t bins) {
  assert(std::has_single_bit(n) && n >= kFftMinSize && n <= kFftMaxSize && bins <= n / 2);
  const std::size_t half = n / 2;
  // std::complex<float> is laid out as two floats, real first, as kiss_fft_cpx.
  kiss_fft(plan_for(half), reinterpret_cast<const kiss_fft_cpx*>(packed), reinterpret_cast<kiss_fft_cpx*>(work));

  // With Z the transform of z_m = a_m + i b_m (a the even, b the odd samples):
  // A_k = (Z_k + conj Z_{-k}) / 2, B_k = (Z_k - conj Z_{-k}) / 2i, and
  // X_k = A_k + e^{-2 pi i k / n} B_k.
  const double angle = -2 * std::numbers::pi / static_cast<double>(n);
  const std::complex<double> turn = std::polar(1.0, angle);
  for (std::size_t begin = 0; begin < bins; begin += kTwiddleBlock) {
    std::complex<double> w = std::polar(1.0, angle * static_cast<double>(begin));
    const std::size_t end = std::min(bins, begin + kTwiddleBlock);
    for (std::size_t k = begin; k < end; ++k) {
      const std::complex<double> zk = work[k];
      const std::complex<double> zc = std::conj(std::complex<double>(work[(half - k) & (half - 1)]));
      const std::complex<double> a = 0.5 * (zk + zc);
      const std::complex<double> d = zk - zc;
      const std::complex<double> b(0.5 * d.imag(), -0.5 * d.real());  // d / 2i
      out[k] = {static_cast<float>(a.real() + w.real() * b.real() - w.imag() * b.imag()),
                static_cast<float>(a.imag() + w.real() * b.imag() + w.imag() * b.real())};
      w = {w.real() * turn.real() - w.imag() * turn.imag(), w.real() * turn.imag() + w.imag() * turn.real()};
    }
  }
}

}  // namespace vibrel
