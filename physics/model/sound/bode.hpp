#pragma once
// The frequency response at the point of strike: the receptance summed over
// the finite-element modes, each with hysteretic damping (loss factor
// g = 1 / (pi f tau)), as level and phase over a logarithmic frequency axis,
// with one curve per mode.
#include <span>
#include <string>
#include <vector>

#include "physics/model/model.hpp"

namespace vibrel {

// One mode's term: H_k(f) = A (d - i g) / (d^2 + g^2), d = 1 - (f / freq)^2.
struct ModalTerm {
  double freq;       // Hz
  double amplitude;  // A = amp^2 / (2 pi freq)^2
  double loss;       // g, the mode's loss factor
  std::size_t mode;  // index of the mode's row
  bool operator==(const ModalTerm&) const = default;
};

// As `modal_response` gives it: x in Hz, level |H|, phase in degrees.
// As `bode_points` gives it: x = log10 of the frequency, level in dB below
// the largest |H|.
struct ResponsePoint {
  double x;
  double level;
  double phase;  // degrees, -180 .. 180
  bool operator==(const ResponsePoint&) const = default;
};

// The curve of one mode, on the grid of `bode_points` of the same model.
struct BodeMode {
  std::string label;  // the mode row's label
  double freq;        // Hz
  std::vector<double> level;  // dB below the peak of the summed response
  std::vector<double> phase;  // degrees
};

// The response at the point of strike, ascending in frequency, with x the
// decimal logarithm of the frequency in Hz and the level in dB below the
// largest |H|. Empty when no row counts above 1 Hz with |amp| > 1e-9.
std::vector<ResponsePoint> bode_points(const Model& m);

// One curve per mode that takes part in `bode_points`, in row order. Levels
// are relative to the summed response's peak, so interfering modes may rise
// above 0 dB.
std::vector<BodeMode> bode_mode_curves(const Model& m);

// Equal exactly when the rows' frequencies, amplitudes, decay times and
// `active` flags are equal; labels and the rest do not enter.
std::string mode_list_key(const Model& m);

// The rows that take part: counting, above 1 Hz, |amp| > 1e-9; A = amp^2 /
// (2 pi f)^2, g = 1 / (pi f tau), which is the mode's loss factor.
std::vector<ModalTerm> bode_modal_terms(std::span<const FeModeInfo> rows);

// Where the plot marks a mode: the frequency of every row the strike excites
// (above 1 Hz, |amp| > 1e-9), counting or not, in row order.
std::vector<double> bode_marks(std::span<const FeModeInfo> rows);

// 2001 frequencies equally spaced in log10 from lo to hi (decimal logarithms).
std::vector<double> log_grid(double lo, double hi);

// 81 frequencies f (1 + j g / 8), j = -40 .. 40: +-5 g f around the mode,
// where its response changes fastest.
std::vector<double> refine_grid_near_modes(const ModalTerm& term);

// The response grid: from half the lowest mode to 1.2 times the highest
// (at most 20000 Hz), logarithmic points and the points near every mode,
// ascending (equal frequencies kept). Empty without terms.
std::vector<double> bode_grid(std::span<const ModalTerm> terms);

// The summed response at every grid frequency, in grid order.
std::vector<ResponsePoint> modal_response(std::span<const double> grid, std::span<const ModalTerm> terms);

// One term alone over the grid, in dB below `peak` and degrees.
struct LevelPhase {
  std::vector<double> level_db;
  std::vector<double> phase_deg;
};
LevelPhase frf_db_phase(std::span<const double> grid, const ModalTerm& term, double peak);

}  // namespace vibrel
