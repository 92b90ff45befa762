/*
 * Gives the wire's length along its centre line in millimetres, or the set length when there is no
 * usable centre line.
 */
#include "physics/model/developed_length.hpp"

namespace vibrel {

double developed_length_mm(const Params& p, const Model& m) {
  if (!m.centre_line || !curve_is_valid(*m.centre_line)) return p.length_mm;
  return curve_length(*m.centre_line) * 1000;
}

}  // namespace vibrel
