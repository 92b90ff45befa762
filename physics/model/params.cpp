/*
 * Answers the name and end-kind lookups for forms, shapes and fixations by indexing fixed tables
 * with the enumerator's value, and picks the material in force from the built-in table or the
 * custom fields. Each lookup goes through at(), so a value outside its table throws
 * std::out_of_range instead of reading past it.
 */
#include "physics/model/params.hpp"

namespace vibrel {

namespace {

// The position is the enumerator value, so the order must follow Form; these are the names that
// JSON writes and reads.
constexpr std::array<std::string_view, kFormCount> kFormNames{"Straight", "Arc", "Spiral",
                                                              "Helix", "Imported"};
constexpr std::array<std::string_view, kShapeCount> kShapeNames{
    "Rectangle", "Round",     "RoundFlat", "Ellipse", "Stadium",
    "Regular",   "Trapezoid", "Triangle",  "Hexagon", "Imported"};
constexpr std::array<std::string_view, kShapeCount> kShapeDisplayNames{
    "rectangle",         "fil rond", "rond à méplat",       "ovale",
    "oblong",            "polygone régulier", "trapèze", "triangle quelconque",
    "hexagone quelconque", ""};

struct FixationRow {
  std::string_view name;
  std::string_view abbreviation;
  std::string_view display_name;
  FixationEnds ends;
};

// Row i describes Fixation code i, so the rows must follow the enum order; the abbreviation opens
// mode labels such as EL4.
constexpr std::array<FixationRow, kFixationCount> kFixations{{
    {"ClampedFree", "EL", "encastré – libre", {EndKind::Clamped, EndKind::Free}},
    {"ClampedClamped", "EE", "encastré – encastré", {EndKind::Clamped, EndKind::Clamped}},
    {"ClampedPinned", "EA", "encastré – appuyé", {EndKind::Clamped, EndKind::Pinned}},
    {"PinnedPinned", "AA", "appuyé – appuyé", {EndKind::Pinned, EndKind::Pinned}},
    {"FreeFree", "LL", "libre – libre", {EndKind::Free, EndKind::Free}},
}};

}  // namespace

// Indices 0 to 6 give a table row; any larger index, 7 or 99 alike, gives the custom fields under
// an empty name.
Material material_in_force(const Params& p) {
  if (p.material < kMaterialCount) return kMaterials[p.material];
  return {"", p.custom};
}

std::string_view form_name(Form f) { return kFormNames.at(static_cast<std::size_t>(f)); }
std::string_view shape_name(Shape s) { return kShapeNames.at(static_cast<std::size_t>(s)); }
std::string_view shape_display_name(Shape s) {
  return kShapeDisplayNames.at(static_cast<std::size_t>(s));
}
std::string_view fixation_name(Fixation f) { return kFixations.at(static_cast<std::size_t>(f)).name; }
std::string_view fixation_abbreviation(Fixation f) {
  return kFixations.at(static_cast<std::size_t>(f)).abbreviation;
}
std::string_view fixation_display_name(Fixation f) {
  return kFixations.at(static_cast<std::size_t>(f)).display_name;
}
FixationEnds fixation_ends(Fixation f) { return kFixations.at(static_cast<std::size_t>(f)).ends; }

// Imported counts as curved too, like Arc, Spiral and Helix.
bool is_curved(Form f) { return f != Form::Straight; }

}  // namespace vibrel
