#pragma once
// The complete settings of one vibrel: section, centre line, cut, ends,
// material, strike, damping, tuning, sound and display state. A plain value:
// built by default or decoded from JSON, then only read. No field is
// range-checked here; each computation states what it accepts.
//
// Units at this boundary: millimetres, degrees, hertz, seconds; strike and
// observation points are fractions of the length from the heel; material
// constants are SI.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/point3.hpp"

namespace vibrel {

// Centre-line form. Every form but Straight is curved.
enum class Form : std::uint8_t { Straight, Arc, Spiral, Helix, Imported };

// Section shape.
enum class Shape : std::uint8_t {
  Rectangle,
  Round,
  RoundFlat,
  Ellipse,
  Stadium,
  Regular,
  Trapezoid,
  Triangle,
  Hexagon,
  Imported,
};

// How the two ends are held, heel first. Travels as its code 0 to 4.
enum class Fixation : std::uint8_t {
  ClampedFree,
  ClampedClamped,
  ClampedPinned,
  PinnedPinned,
  FreeFree,
};

inline constexpr std::size_t kFormCount = 5;
inline constexpr std::size_t kShapeCount = 10;
inline constexpr std::size_t kFixationCount = 5;

enum class EndKind : std::uint8_t { Clamped, Pinned, Free };

struct FixationEnds {
  EndKind heel;
  EndKind tip;
};

// The constants of one material, SI units.
struct Fields {
  double e;      // Young's modulus, Pa
  double rho;    // density, kg/m^3
  double nu;     // Poisson's ratio
  double alpha;  // thermal expansion, 1/K
  double c;      // specific heat, J/(kg K)
  double k;      // thermal conductivity, W/(m K)
  double eta;    // loss factor of the material
  bool operator==(const Fields&) const = default;
};

// A named row of the built-in material table.
struct Material {
  std::string_view name;
  Fields fields;
};

inline constexpr std::size_t kMaterialCount = 7;

// Indexed by `Params::material`; an index of 7 or more selects `Params::custom`.
inline constexpr std::array<Material, kMaterialCount> kMaterials{{
    {"acier", {2e11, 7850, 0.3, 1.2e-5, 490, 50, 1e-4}},
    {"inox", {1.93e11, 7900, 0.3, 1.7e-5, 500, 16, 1e-4}},
    {"laiton", {1e11, 8500, 0.34, 1.9e-5, 380, 110, 5e-4}},
    {"titane Ti-6Al-4V", {1.1e11, 4500, 0.32, 8.6e-6, 526, 6.7, 1e-4}},
    {"or 18 ct", {8e10, 15500, 0.42, 1.5e-5, 174, 60, 3e-4}},
    {"verre métallique", {9.5e10, 6100, 0.36, 9e-6, 400, 5, 3e-5}},
    {"aluminium", {6.9e10, 2700, 0.33, 2.3e-5, 900, 170, 1e-5}},
}};

// One filter of the strike sound; applied only when `on`.
struct FilterSetting {
  bool on;
  double cutoff_hz;
  std::uint64_t order;
  bool operator==(const FilterSetting&) const = default;
};

using Pair = std::array<double, 2>;
using Triple = std::array<double, 3>;
using Point2 = std::array<double, 2>;  // [x, y], mm

// Declaration order is the JSON member order and the positional order.
struct Params {
  Shape shape = Shape::Hexagon;
  Pair rect{3, 5};               // width along x, height along y
  double round_d = 0.6;          // Round, RoundFlat: diameter
  double flat_depth = 0.05;      // RoundFlat: depth of the flat
  Pair ellipse{0.35, 0.3};       // semi-axes along x and y
  Pair stadium{1, 0.6};          // overall length along x, width along y
  std::uint64_t regular_n = 8;   // number of sides
  double regular_af = 0.6;       // width across flats
  Triple trapezoid{1, 0.6, 0.8};  // bottom width, top width, height
  Triple tri{1, 1.3, 1.7};       // sides a (on x), b (a's end to apex), c (origin to apex)
  Triple hex_angles_deg{0, 60, 120};   // outward normal of each pair's first face
  Triple hex_d_plus{0.5, 0.42, 0.61};  // distance of each pair's first face
  Triple hex_d_minus{0.38, 0.55, 0.47};  // distance of each pair's opposite face
  std::vector<Point2> section_pts;  // Imported section, not scaled
  std::string section_from;         // where the section came from (display only)
  Form form = Form::Straight;
  double length_mm = 90;
  double arc_radius_mm = 15;
  double arc_angle_deg = 300;
  double spiral_r0_mm = 12;
  double spiral_pitch_mm = 1;  // radius growth per turn; negative winds inwards
  double spiral_turns = 2;
  double helix_radius_mm = 15;
  double helix_pitch_mm = 1;  // rise per turn
  double helix_turns = 2;
  std::vector<Point3> imported;  // imported centre line, heel to tip, mm, unscaled
  std::string imported_from;     // where the centre line came from (display only)
  double import_scale = 1;       // applies to `imported` only
  double cut_depth_mm = 0;       // 0: no cut
  double cut_diameter_mm = 2;
  double cut_pos_mm = 0;     // middle of the pass, along the centre line from the heel
  double cut_length_mm = 0;  // 0: a plunge
  double cut_angle_deg = 0;  // attack direction (0 inner flank, 90 top), added to section_angle_deg
  std::uint64_t cut_rank = 4;  // rank, from 1, of the doublet milled
  double section_angle_deg = 0;
  std::uint64_t fe_elements = 96;
  Fixation fixation = Fixation::ClampedFree;
  std::uint64_t material = 0;  // table row; 7 or more selects `custom`
  std::uint64_t modes = 12;
  double strike_deg = 30;    // strike direction from the section's x axis
  double strike_pos = 1;     // fraction of the length from the heel
  double impulse_mns = 0.02;  // mN s
  double observe_pos = 1;    // fraction of the length from the heel
  bool show_envelope = true;
  std::vector<std::string> excluded;  // labels of modes left out
  double eta_material = 0;  // when > 0, replaces the material's eta
  Pair eta_heel{0, 0};      // heel loss, bending axis 1 / 2 (in / out of plane if curved)
  double target_hz = 1788;
  double time_scale = 0.0002;
  float gain = 0;
  float section_zoom = 1;
  std::optional<std::uint64_t> anim_mode;
  double sound_seconds = 2.5;
  FilterSetting high_pass{false, 1000, 2};
  FilterSetting low_pass{false, 8000, 2};
  bool show_3d = true;
  std::uint64_t tune_mode = 0;
  std::uint64_t tune_axis = 0;  // straight vibrel: 0 axis 1, otherwise axis 2
  double beat_hz = 3;
  Fields custom = kMaterials[0].fields;
  double t = 0;  // animation time, s
  bool paused = false;

  bool operator==(const Params&) const = default;
};

inline constexpr std::size_t kParamsFieldCount = 62;

// The material in force: the table row `material`, or `custom` (with an empty
// name) when `material` is 7 or more. `eta_material` is not applied here; the
// loss factor applies it.
Material material_in_force(const Params& p);

// Variant names, as JSON and cache keys write them.
std::string_view form_name(Form f);
std::string_view shape_name(Shape s);
std::string_view fixation_name(Fixation f);

// French display name of a shape; empty for Imported, which is not offered.
std::string_view shape_display_name(Shape s);
// Two-letter abbreviation that opens mode labels ("EL", "EE", ...).
std::string_view fixation_abbreviation(Fixation f);
// French display name ("encastré – libre", ...).
std::string_view fixation_display_name(Fixation f);
FixationEnds fixation_ends(Fixation f);

bool is_curved(Form f);

}  // namespace vibrel
