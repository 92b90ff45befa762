#pragma once

namespace vibrel {

// One partial of the strike sound: a decaying cosine.
struct Partial {
  double freq;  // Hz
  double amp;   // relative amplitude
  double tau;   // decay time of the amplitude, s
  bool operator==(const Partial&) const = default;
};

}  // namespace vibrel
