#pragma once
// Forward FFT of real single-precision values (KISS FFT's real transform), for
// the power-of-two lengths that the sound spectrum uses.
#include <complex>
#include <cstddef>
#include <memory>

struct kiss_fftr_state;

namespace vibrel {

inline constexpr std::size_t kFftMinSize = 1024;
inline constexpr std::size_t kFftMaxSize = 262144;

// The plan of one transform length: its twiddle factors and the scratch the
// transform writes. Making one costs about as much as a transform, so callers
// that transform often keep theirs. Because of the scratch, a plan serves one
// call at a time: threads keep a plan each or share one behind a lock.
class RealFftPlan {
 public:
  // n must be a power of two in kFftMinSize .. kFftMaxSize. Throws
  // std::bad_alloc when the plan cannot be allocated.
  explicit RealFftPlan(std::size_t n);

  std::size_t size() const { return size_; }

  // out[k] = sum_j in[j] e^{-2 pi i j k / n} for k = 0 .. n / 2, unscaled.
  // `in` holds n values, `out` n / 2 + 1.
  void forward(const float* in, std::complex<float>* out);

 private:
  struct Release {
    void operator()(kiss_fftr_state* state) const;
  };
  std::size_t size_;
  std::unique_ptr<kiss_fftr_state, Release> state_;
};

}  // namespace vibrel
