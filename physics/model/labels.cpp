/*
 * Builds the text names the program shows and compares: mode labels, the exclusion check against
 * p.excluded, French note names with their deviation in cents, the label and frequency of the
 * tuned mode, and a shape key. Note naming rounds a semitone offset from la3 with saturation. It
 * then splits the offset into a note and an octave by floor division, so that frequencies far
 * below la3 get negative octaves.
 */
#include "physics/model/labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "base/key_text.hpp"
#include "physics/curve/curve.hpp"

namespace vibrel {

std::string mode_label(Fixation f, std::size_t k) {
  // k counts from 0, so k = 2 with a fixation abbreviated "EE" gives "EE3".
  return fmt::format("{}{}", fixation_abbreviation(f), k + 1);
}

bool keep_mode(const Params& p, std::size_t n, std::size_t a) {
  // Here n is already 1-based while a is 0-based. The text must match an entry of p.excluded
  // character for character, middle dot and spaces included.
  const std::string label = fmt::format("{}{} · axe {}", fixation_abbreviation(p.fixation), n, a + 1);
  return std::find(p.excluded.begin(), p.excluded.end(), label) == p.excluded.end();
}

namespace {

// Index 0 is do, and la sits at index 9, which is why note_name adds 9 to the semitone offset.
constexpr std::array<std::string_view, 12> kNoteNames{"do",  "do#", "ré",  "ré#", "mi",  "fa",
                                                      "fa#", "sol", "sol#", "la", "la#", "si"};

// Nearest integer, halves away from zero, saturating; NaN gives 0. The upper
// bound leaves room for the offset from la to do.
std::int64_t nearest_semitone(double s) {
  constexpr auto lo = std::numeric_limits<std::int64_t>::min();
  constexpr auto hi = std::numeric_limits<std::int64_t>::max() - 9;
  if (std::isnan(s)) return 0;
  const double r = std::round(s);
  // lo is exactly −2^63 as a double, and hi rounds up to 2^63, so these two tests catch every
  // rounded value the cast could not hold.
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<std::int64_t>(r);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Division truncates toward zero, so when the remainder is nonzero and the signs differ, the
  // quotient is one too high. For example, floor_div(−39, 12) is −3 − 1 = −4.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

NoteName note_name(double freq_hz) {
  // Example: 1788 Hz gives s ≈ 24.273, so n = 24 and k = 33. That is index 9 (la), octave 2 + 3 =
  // 5, cents +27.3: la5.
  const double s = 12.0 * std::log2(freq_hz / 440.0);
  const std::int64_t n = nearest_semitone(s);
  const std::int64_t k = n + 9;  // semitones above do3
  // The double modulo keeps the index in 0..11 for negative k. 27.5 Hz gives n = −48 and k = −39;
  // −39 % 12 is −3, plus 12 gives 9 (la), and the octave is −4 + 3 = −1.
  const auto index = static_cast<std::size_t>(((k % 12) + 12) % 12);
  return {fmt::format("{}{}", kNoteNames[index], floor_div(k, 12) + 3),
          (s - static_cast<double>(n)) * 100.0};
}

std::optional<TunedMode> tuned_mode(const Params& p, const Model& model) {
  if (p.form != Form::Straight) {
    // fe_rows is empty until the solve fills it, so a curved vibrel then has no tuned mode.
    if (p.tune_mode >= model.fe_rows.size()) return std::nullopt;
    const FeModeInfo& row = model.fe_rows[p.tune_mode];
    return TunedMode{row.label, row.freq};
  }
  if (p.tune_mode >= model.beam_rows.size()) return std::nullopt;
  const auto& row = model.beam_rows[p.tune_mode];
  // Any tune_axis but 0 means axis 2, in the label as in the frequency.
  const bool axis1 = p.tune_axis == 0;
  // Indices 1 and 3 hold the Timoshenko frequencies of the two axes; length_tuning reads 0 and 2
  // as the Euler-Bernoulli ones.
  return TunedMode{fmt::format("{} axe {}", mode_label(p.fixation, p.tune_mode), axis1 ? 1 : 2),
                   axis1 ? row[1] : row[3]};
}

std::string make_shape_key(const Params& p) {
  std::string key;
  auto out = std::back_inserter(key);
  auto numbers = [&](std::initializer_list<double> values) {
    for (double v : values) fmt::format_to(out, "{} ", key_number(v));
    // A '|' closes each group of numbers, so the group boundaries are part of the compared text.
    key += '|';
  };
  fmt::format_to(out, "{}|", static_cast<int>(p.shape));
  numbers({p.rect[0], p.rect[1], p.round_d, p.flat_depth, p.ellipse[0], p.ellipse[1],
           p.stadium[0], p.stadium[1]});
  fmt::format_to(out, "{}|", p.regular_n);
  numbers({p.regular_af, p.trapezoid[0], p.trapezoid[1], p.trapezoid[2], p.tri[0], p.tri[1],
           p.tri[2], p.hex_angles_deg[0], p.hex_angles_deg[1], p.hex_angles_deg[2],
           p.hex_d_plus[0], p.hex_d_plus[1], p.hex_d_plus[2], p.hex_d_minus[0], p.hex_d_minus[1],
           p.hex_d_minus[2]});
  // Each imported point adds an "x,y " pair, so the number of points changes the key as well as
  // their values.
  for (const auto& [x, y] : p.section_pts) fmt::format_to(out, "{},{} ", key_number(x), key_number(y));
  // fmt writes the shortest text that reads back to the same 32-bit value.
  fmt::format_to(out, "|{} {} {}|{}|{} {}", key_number(p.length_mm), p.section_zoom,
                 static_cast<int>(p.fixation), debug_curve(curve_from_params(p)),
                 key_number(p.section_angle_deg), p.fe_elements);
  return key;
}

}  // namespace vibrel
