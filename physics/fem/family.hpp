#pragma once
// Families of motion that sort the modes: bending along either principal
// axis, torsion or traction for a straight open wire; in-plane or
// out-of-plane motion for every other wire.
#include <cstdint>
#include <string_view>

namespace vibrel {

enum class Family : std::uint8_t {
  Axis1,       // "axe 1": displacement along Q, rotation about P
  Axis2,       // "axe 2": displacement along P, rotation about Q
  Torsion,     // "torsion": rotation about the wire axis
  Traction,    // "traction": displacement along the wire axis
  InPlane,     // "plan xy": displacement in the global xy plane, rotation about z
  OutOfPlane,  // "selon z": displacement along z, rotation about an axis in xy
};

// The French label of a family, as mode labels show it.
std::string_view family_label(Family f);

}  // namespace vibrel
