// The report's JSON summary. Its `params` member is written exactly as a
// settings file writes it, so "Ouvrir" reads a report back.

#include "app/report/report.hpp"
#include "base/json_writer.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {

namespace {

// The members are written in the order the report tests check; changing the order changes the key
// list readers see.
void write_summary(JsonWriter& w, const ReportSummary& s) {
  w.begin_object().key("form").string(s.form).key("form_detail").string(s.form_detail);
  w.key("section_shape").string(s.section_shape).key("section_detail").string(s.section_detail);
  w.key("fixation").string(s.fixation).key("developed_length_mm").number(s.developed_length_mm);
  w.key("mass_g").number(s.mass_g).end_object();
}

// peak_mm is a single triple, while min_mm and max_mm are lists of triples written by
// write_triples.
void write_motion(JsonWriter& w, const ReportMotion& m) {
  w.begin_object().key("impulse_mns").number(m.impulse_mns).key("observed_mm").number(m.observed_mm);
  w.key("peak_mm");
  write_triple(w, m.peak_mm);
  w.key("t_s").numbers(m.t_s).key("min_mm");
  write_triples(w, m.min_mm);
  w.key("max_mm");
  write_triples(w, m.max_mm);
  w.end_object();
}

}  // namespace

// Each key call must be followed by exactly one value, and every begin by its end. The params
// member goes through write_params, the writer a settings file uses, so a report opens as
// settings.
std::string serialize_report(const Report& r) {
  JsonWriter w(JsonLayout::Pretty);
  w.begin_object().key("document").string(r.document).key("company").string(r.company);
  w.key("software").string(r.software).key("date").string(r.date);
  w.key("params");
  write_params(w, r.params);
  w.key("summary");
  write_summary(w, r.summary);
  w.key("section").begin_object().key("polygon");
  write_points(w, r.section.polygon);
  w.key("props");
  write_section_props(w, r.section.props);
  w.end_object().key("material");
  write_material(w, r.material.name, r.material.fields);
  w.key("bending").begin_array();
  for (const BendingModeRow& row : r.bending) write_bending_row(w, row);
  w.end_array().key("torsion").numbers(r.torsion).key("fe").begin_array();
  for (const FeModeRow& row : r.fe) write_fe_mode_row(w, row);
  w.end_array().key("strike_response");
  // An absent record is written as null rather than omitted, so the report always has the same
  // members.
  if (r.strike_response) {
    write_strike_response(w, *r.strike_response);
  } else {
    w.null();
  }
  w.key("motion");
  if (r.motion) {
    write_motion(w, *r.motion);
  } else {
    w.null();
  }
  w.key("frequency_response");
  write_triples(w, r.frequency_response);
  w.key("spectrum");
  write_points(w, r.spectrum);
  w.key("partials_hz").numbers(r.partials_hz).end_object();
  // take returns the text built so far; in the Pretty layout the tests expect it to end at the
  // closing brace with no line end.
  return w.take();
}

}  // namespace vibrel
