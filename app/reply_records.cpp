/*
 * Turns a computed model and its parameters into flat row records, then writes those records,
 * along with section properties, materials and point lists, as JSON objects and arrays through a
 * JsonWriter. Callers fill a record with bending_rows, fe_mode_rows or material_record and hand it
 * to the matching writer. Each writer emits its keys in a fixed order and writes null for an
 * absent optional value, so every key appears in every object.
 */
#include "app/reply_records.hpp"

#include "app/note_text.hpp"
#include "physics/beam/mode_shape.hpp"
#include "physics/fem/family.hpp"
#include "physics/model/labels.hpp"

namespace vibrel {

namespace {

// An absent value becomes JSON null, not a missing key, so readers always find the key.
void write_optional(JsonWriter& w, const std::optional<double>& v) {
  if (v) {
    w.number(*v);
  } else {
    w.null();
  }
}

}  // namespace

// Row i takes its beam frequencies from beam_rows[i] in the order f1, f1t, f2, f2t. It is paired
// with the i-th finite-element mode of each bending family, counted in the order fe_rows lists
// them. For example, with three Axis1 modes and five beam rows, rows 3 and 4 get no fe1.
std::vector<BendingModeRow> bending_rows(const Params& p, const Model& m) {
  // The n-th finite-element mode of families "axe 1" and "axe 2".
  std::vector<double> fam[2];
  for (const FeModeInfo& r : m.fe_rows) {
    if (r.family == Family::Axis1) fam[0].push_back(r.freq);
    if (r.family == Family::Axis2) fam[1].push_back(r.freq);
  }
  std::vector<BendingModeRow> rows;
  rows.reserve(m.beam_rows.size());
  for (std::size_t i = 0; i < m.beam_rows.size(); ++i) {
    const auto& f = m.beam_rows[i];
    BendingModeRow& row = rows.emplace_back();
    row.name = mode_label(p.fixation, i);
    row.nodes = mode_node_count(p.fixation, i);
    row.f1 = f[0];
    row.f1t = f[1];
    row.f2 = f[2];
    row.f2t = f[3];
    // The note is that of the Timoshenko frequency f1t, given only when audible accepts it;
    // otherwise note1 stays empty and is written as null.
    if (audible(f[1])) row.note1 = note_text(f[1]);
    if (i < fam[0].size()) row.fe1 = fam[0][i];
    if (i < fam[1].size()) row.fe2 = fam[1][i];
    // A mode past the end of decay_times gets 0 s on both axes rather than no value.
    const Pair tau = i < m.decay_times.size() ? m.decay_times[i] : Pair{0, 0};
    row.tau1 = tau[0];
    row.tau2 = tau[1];
  }
  return rows;
}

std::vector<FeModeRow> fe_mode_rows(const Model& m) {
  std::vector<FeModeRow> rows;
  rows.reserve(m.fe_rows.size());
  for (const FeModeInfo& r : m.fe_rows) {
    // Unlike note1 in a bending row, every finite-element row gets a note, whatever its frequency.
    rows.push_back({r.label, std::string(family_label(r.family)), r.freq, note_text(r.freq), r.fraction, r.rank, r.tau, r.amp, r.dir});
  }
  return rows;
}

MaterialRecord material_record(const Params& p) {
  const Material m = material_in_force(p);
  // A material whose name is empty is reported as "personnalisé".
  return {m.name.empty() ? "personnalisé" : std::string(m.name), m.fields};
}

void write_bending_row(JsonWriter& w, const BendingModeRow& row) {
  w.begin_object().key("name").string(row.name).key("nodes").integer(row.nodes);
  w.key("f1").number(row.f1).key("f1t").number(row.f1t).key("f2").number(row.f2).key("f2t").number(row.f2t);
  w.key("note1");
  if (row.note1) {
    w.string(*row.note1);
  } else {
    w.null();
  }
  w.key("fe1");
  write_optional(w, row.fe1);
  w.key("fe2");
  write_optional(w, row.fe2);
  w.key("tau1").number(row.tau1).key("tau2").number(row.tau2).end_object();
}

void write_fe_mode_row(JsonWriter& w, const FeModeRow& r) {
  w.begin_object().key("label").string(r.label).key("family").string(r.family);
  w.key("freq").number(r.freq).key("note").string(r.note).key("fraction").number(r.fraction);
  w.key("rank").integer(r.rank).key("tau").number(r.tau).key("amp").number(r.amp);
  // The direction goes out as one [x, y] point.
  w.key("dir").point(r.dir[0], r.dir[1]).end_object();
}

void write_strike_response(JsonWriter& w, const StrikeResponse& r) {
  w.begin_object().key("label1").string(r.label1).key("label2").string(r.label2);
  w.key("w1").number(r.w1).key("w2").number(r.w2).key("beat").number(r.beat).key("f1").number(r.f1);
  // The "env" key is followed by an array of [x, y] points from write_points.
  w.key("depth").number(r.depth).key("verdict").string(r.verdict).key("env");
  write_points(w, r.env);
  w.end_object();
}

void write_section_props(JsonWriter& w, const SectionProps& sp) {
  w.begin_object().key("area").number(sp.area).key("centroid").point(sp.centroid[0], sp.centroid[1]);
  w.key("i1").number(sp.i1).key("i2").number(sp.i2).key("theta1").number(sp.theta1).key("ip").number(sp.ip);
  w.key("j").number(sp.j).key("extent_min").number(sp.extent_min).key("extent_max").number(sp.extent_max);
  w.end_object();
}

void write_material(JsonWriter& w, std::string_view name, const Fields& f) {
  w.begin_object().key("name").string(name);
  w.key("e").number(f.e).key("rho").number(f.rho).key("nu").number(f.nu).key("alpha").number(f.alpha);
  w.key("c").number(f.c).key("k").number(f.k).key("eta").number(f.eta).end_object();
}

void write_points(JsonWriter& w, const std::vector<Point2>& points) {
  w.begin_array();
  for (const Point2& p : points) w.point(p[0], p[1]);
  w.end_array();
}

void write_triple(JsonWriter& w, const Triple& value) {
  w.begin_array().number(value[0]).number(value[1]).number(value[2]).end_array();
}

void write_triples(JsonWriter& w, const std::vector<Triple>& values) {
  w.begin_array();
  for (const Triple& v : values) write_triple(w, v);
  w.end_array();
}

}  // namespace vibrel
