#pragma once
// The small records that several replies share (the `update` reply, the
// report's JSON summary), how they are filled from a model, and their
// writers. Every key of a record is always written, in its order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_writer.hpp"
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"
#include "physics/model/sound/strike_response.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {

// One beam-theory mode, both axes.
struct BendingModeRow {
  std::string name;  // "EL1"
  std::uint64_t nodes = 0;
  double f1 = 0, f1t = 0, f2 = 0, f2t = 0;  // Hz: axis 1 Euler-Bernoulli, Timoshenko; axis 2 the same
  std::optional<std::string> note1;          // note of f1t, none above 20000 Hz
  std::optional<double> fe1, fe2;            // the finite-element mode of the same number in "axe 1" / "axe 2"
  double tau1 = 0, tau2 = 0;                 // s
};

// One finite-element mode as the tables show it.
struct FeModeRow {
  std::string label;
  std::string family;  // "axe 1", "axe 2", "torsion", "traction", "plan xy", "selon z"
  double freq = 0;     // Hz
  std::string note;    // note of freq, no upper limit
  double fraction = 0;
  std::uint64_t rank = 0;
  double tau = 0;
  double amp = 0;
  Pair dir{};
};

// The material in force: its table name, or "personnalisé".
struct MaterialRecord {
  std::string name;
  Fields fields;
};

std::vector<BendingModeRow> bending_rows(const Params& p, const Model& m);
std::vector<FeModeRow> fe_mode_rows(const Model& m);
MaterialRecord material_record(const Params& p);

void write_bending_row(JsonWriter& w, const BendingModeRow& row);
void write_fe_mode_row(JsonWriter& w, const FeModeRow& row);
void write_strike_response(JsonWriter& w, const StrikeResponse& r);
// area, centroid, i1, i2, theta1, ip, j, extent_min, extent_max.
void write_section_props(JsonWriter& w, const SectionProps& sp);
// `name`, then the seven constants e, rho, nu, alpha, c, k, eta.
void write_material(JsonWriter& w, std::string_view name, const Fields& f);

// A list of [x, y] points; an [x, y, z] triple (a point in space, or a value
// per axis); a list of them.
void write_points(JsonWriter& w, const std::vector<Point2>& points);
void write_triple(JsonWriter& w, const Triple& value);
void write_triples(JsonWriter& w, const std::vector<Triple>& values);

}  // namespace vibrel
