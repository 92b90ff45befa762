#pragma once
// Why a finite-element solve gives no modes. A numerical outcome, not a
// programming error: callers report it as "no solution", and tests tell the
// cases apart.

namespace vibrel {

enum class FeFailure {
  // No centre line or no section to mesh, or an element count of 0 or above
  // the bound.
  MeshRefused,
  // A material no elastic solid has: E or ρ not a finite positive number, or
  // ν not a finite number above −1 (the shear modulus E / 2(1 + ν) would be
  // infinite or negative).
  MaterialRefused,
  // The shifted stiffness K + σM, or the mass reduced onto the iteration's
  // block, has a pivot that is not positive (or is NaN).
  NotPositiveDefinite,
  // The subspace iteration, or the reduced eigenproblem inside it, did not
  // converge.
  NoConvergence,
};

}  // namespace vibrel
