#include "app/analysis_snapshot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/json_writer.hpp"
#include "app/note_text.hpp"
#include "app/reply_records.hpp"
#include "physics/beam/beam_frequency.hpp"
#include "physics/beam/mode_shape.hpp"
#include "physics/curve/curve.hpp"
#include "physics/model/envelope.hpp"
#include "physics/model/labels.hpp"
#include "physics/model/partials.hpp"
#include "physics/model/spectrum.hpp"
#include "physics/model/synth.hpp"
#include "physics/section/cut_polygon.hpp"

namespace vibrel {

namespace {

constexpr const char* family_names[] = {"axe 1", "axe 2", "torsion", "traction", "plan xy", "selon z"};

const char* family_name(std::uint8_t code) { return code < 6 ? family_names[code] : ""; }

// Largest and smallest that skip a value that is not a number.
double max_of(std::initializer_list<double> values) {
  double out = -INFINITY;
  for (double v : values) if (!std::isnan(v)) out = std::max(out, v);
  return out;
}

void write_optional_note(JsonWriter& w, double f) {
  if (audible(f)) {
    w.string(note_text(f));
  } else {
    w.null();
  }
}

void write_bending(JsonWriter& w, const Params& p, const Model& m) {
  // The n-th finite-element mode of families "axe 1" and "axe 2".
  std::vector<double> fam[2];
  for (const FeModeInfo& r : m.fe_rows) {
    if (r.family < 2) fam[r.family].push_back(r.freq);
  }
  w.begin_array();
  for (std::size_t i = 0; i < m.beam_rows.size(); ++i) {
    const auto& row = m.beam_rows[i];
    w.begin_object().key("name").string(mode_label(p.fixation, i));
    w.key("nodes").integer(mode_node_count(p.fixation, i));
    w.key("f1").number(row[0]).key("f1t").number(row[1]).key("f2").number(row[2]).key("f2t").number(row[3]);
    w.key("note1");
    write_optional_note(w, row[1]);
    for (int a = 0; a < 2; ++a) {
      w.key(a == 0 ? "fe1" : "fe2");
      if (i < fam[a].size()) {
        w.number(fam[a][i]);
      } else {
        w.null();
      }
    }
    const Pair tau = i < m.decay_times.size() ? m.decay_times[i] : Pair{0, 0};
    w.key("tau1").number(tau[0]).key("tau2").number(tau[1]).end_object();
  }
  w.end_array();
}

void clamp_tuning(Params& p, const Model& m) {
  // The clamp applies only against modes that exist: while none is known
  // (first solve, failed solve, invalid section) the page's choice is kept.
  const std::size_t available =
      is_curved(p.form) ? std::min<std::size_t>(2 * p.modes, m.fe_rows.size()) : m.beam_rows.size();
  if (available > 0) p.tune_mode = std::min<std::uint64_t>(p.tune_mode, available - 1);
  if (!(p.target_hz >= 1)) p.target_hz = 1;
}

void write_tuning(JsonWriter& w, const Params& p, const Model& m, double developed) {
  const double t = p.target_hz;
  auto beat = [&](double length, double f) {
    const double dl = p.beat_hz * length / (2 * f);
    w.key("beat_tune").begin_object().key("l_minus").number(length - dl).key("l_plus").number(length + dl);
    w.key("dl").number(dl).key("l_now").number(length).end_object();
  };
  if (is_curved(p.form)) {
    if (p.tune_mode >= m.fe_rows.size()) {
      w.key("tuning").null().key("beat_tune").null();
      return;
    }
    const FeModeInfo& r = m.fe_rows[p.tune_mode];
    const double f = r.freq;
    w.key("tuning").begin_object().key("kind").string("Curved").key("label").string(r.label);
    w.key("f_now").number(f).key("note").string(note_text(f)).key("length").number(developed);
    w.key("k").number(std::sqrt(f / t)).key("sens").number(2 * f / developed).end_object();
    beat(developed, f);
    return;
  }
  if (p.tune_mode >= m.beam_rows.size()) {
    w.key("tuning").null().key("beat_tune").null();
    return;
  }
  const bool axis1 = p.tune_axis == 0;
  const auto& row = m.beam_rows[p.tune_mode];
  const double f_t = axis1 ? row[1] : row[3];
  const double f_eb = axis1 ? row[0] : row[2];
  const double i_mm4 = axis1 ? m.section_props.i1 : m.section_props.i2;
  const double lp = p.length_mm;
  const Fields fields = material_in_force(p).fields;
  w.key("tuning").begin_object().key("kind").string("Straight");
  w.key("mode_name").string(mode_label(p.fixation, p.tune_mode));
  w.key("f_now").number(f_t).key("note").string(note_text(f_t)).key("l_now").number(lp);
  w.key("l_eb").number(lp * std::sqrt(f_eb / t));
  w.key("l_tim").number(1000 * length_for_frequency(t, p.tune_mode, i_mm4 * 1e-12, m.section_props.area * 1e-6,
                                                     fields.e, fields.rho, fields.nu, p.fixation));
  w.key("sens").number(2 * f_t / lp).end_object();
  beat(lp, f_t);
}

void write_response(JsonWriter& w, const Model& m) {
  w.key("response");
  if (m.doublet_members.size() != 2) {
    w.null();
    return;
  }
  const DoubletMember& a = m.doublet_members[0];
  const DoubletMember& b = m.doublet_members[1];
  const double w1 = a.amp * a.amp;
  const double w2 = b.amp * b.amp;
  const double beat = std::abs(b.freq - a.freq);
  const double depth = std::min(w1, w2) / max_of({w1, w2, 1e-12});
  const char* verdict = beat < 1     ? "gonflement lent"
                        : beat <= 6  ? "« whoua-whoua » net"
                        : beat <= 15 ? "flottement"
                                     : "rugosité, deux notes";
  auto finite_or = [](double tau) { return std::isfinite(tau) ? tau : 0.0; };
  const double span = std::min(3 * max_of({0.1, finite_or(a.tau), finite_or(b.tau)}), 60.0);
  w.begin_object().key("label1").string(a.label).key("label2").string(b.label);
  w.key("w1").number(w1).key("w2").number(w2).key("beat").number(beat).key("f1").number(a.freq);
  w.key("depth").number(depth).key("verdict").string(verdict).key("env").begin_array();
  const double dw = 2 * std::numbers::pi * (a.freq - b.freq);
  for (int k = 0; k < 600; ++k) {
    const double t = k * span / 600;
    const double e1 = w1 * std::exp(-t / a.tau);
    const double e2 = w2 * std::exp(-t / b.tau);
    w.point(t, std::sqrt(std::max(0.0, e1 * e1 + e2 * e2 + 2 * e1 * e2 * std::cos(dw * t))));
  }
  w.end_array().end_object();
}

void write_sound_and_bode(JsonWriter& w, App& app, const Params& p, const SnapshotInput& in, std::string& bode_text) {
  const Model& m = in.model;
  std::lock_guard lock(app.sound_mutex);
  SoundCache& cache = app.sound_cache;
  const std::string key = sound_key(p, m);
  w.key("sound");
  if (m.section_outline) {
    if (key != cache.sound_key) {
      cache.sound_key = key;
      cache.partials = strike_partials(p, m);
    }
    cache.sound_seconds = p.sound_seconds;
    cache.filters = sound_filters(p);
    if (in.held_sound_key != key) {
      const std::vector<float> samples = synth_strike(cache.partials, cache.sound_seconds, cache.filters);
      const std::vector<SpectrumLine> spectrum =
          sound_spectrum(samples, spectrum_upper_freq(cache.partials), cache.spectrum_plan);
      const std::vector<WavePoint> wave = signal_envelope(samples, p.sound_seconds, 1500);
      // The spectrum is most of the reply: room for it and the outline once.
      w.reserve_points(spectrum.size() + wave.size());
      w.begin_object().key("key").string(key).key("peaks").begin_array();
      for (const Partial& part : cache.partials) w.number(part.freq);
      w.end_array().key("spectrum").begin_array();
      for (const SpectrumLine& line : spectrum) w.point(line.freq_hz, line.level_db);
      w.end_array().key("wave").begin_array();
      for (const WavePoint& pt : wave) w.point(pt.t_s, pt.value);
      w.end_array().end_object();
    } else {
      w.null();
    }
  } else {
    w.null();
  }
  const std::string bkey = mode_list_key(m);
  if (bkey != cache.bode_key) {
    cache.bode_key = bkey;
    cache.bode_points = bode_points(m);
    cache.bode_modes = bode_mode_curves(m);
  }
  // The Bode part is written after `solving` and `fe_generation`; it is
  // built here, under the same lock, and placed later.
  JsonWriter b;
  if (in.held_bode_key == bkey) {
    b.null();
  } else {
    b.begin_object().key("key").string(bkey).key("points").begin_array();
    for (const ResponsePoint& pt : cache.bode_points) b.begin_array().number(pt.x).number(pt.level).number(pt.phase).end_array();
    b.end_array().key("modes").begin_array();
    for (const BodeMode& mode : cache.bode_modes) {
      b.begin_object().key("label").string(mode.label).key("freq").number(mode.freq);
      b.key("level").numbers(mode.level).key("phase").numbers(mode.phase).end_object();
    }
    b.end_array().end_object();
  }
  bode_text = b.take();
}

}  // namespace

std::string analysis_snapshot(App& app, Params& p, const SnapshotInput& in) {
  const Model& m = in.model;
  const bool valid = m.section_outline.has_value();
  const bool curve_valid = m.centre_line && curve_is_valid(*m.centre_line);
  const double developed = curve_valid ? curve_length(*m.centre_line) * 1000 : p.length_mm;
  const Material material = material_in_force(p);
  const SectionProps& sp = m.section_props;
  clamp_tuning(p, m);

  JsonWriter w;
  w.begin_object().key("valid").boolean(valid).key("shape_key").string(make_shape_key(p));
  w.key("polygon");
  write_points(w, valid ? *m.section_outline : Outline{});
  w.key("props").begin_object().key("area").number(sp.area).key("centroid").point(sp.centroid[0], sp.centroid[1]);
  w.key("i1").number(sp.i1).key("i2").number(sp.i2).key("theta1").number(sp.theta1).key("ip").number(sp.ip);
  w.key("j").number(sp.j).key("extent_min").number(sp.extent_min).key("extent_max").number(sp.extent_max);
  w.end_object().key("rose").begin_array();
  for (int k = 0; k <= 180; ++k) {
    const double th = 2.0 * k * std::numbers::pi / 180;
    const double c = std::cos(th), s = std::sin(th);
    w.number(std::sqrt((sp.sxx * c * c + sp.syy * s * s + 2 * sp.sxy * s * c) / sp.i2));
  }
  w.end_array().key("curve_valid").boolean(curve_valid).key("developed_mm");
  if (curve_valid) {
    w.number(developed);
  } else {
    w.null();
  }
  w.key("cut").begin_array();
  if (curve_valid && valid && p.form != Form::Straight && p.cut_depth_mm > 0 && p.fe_elements > 0) {
    const double dx = developed / static_cast<double>(p.fe_elements);
    const double r = p.cut_diameter_mm / 2;
    for (std::uint64_t e = 0; e < p.fe_elements; ++e) {
      const double x = (static_cast<double>(e) + 0.5) * dx;
      const double u = std::max(0.0, std::abs(x - p.cut_pos_mm) - std::max(p.cut_length_mm, 0.0) / 2);
      if (u >= r) continue;
      const double d = std::max(0.0, p.cut_depth_mm + std::sqrt(r * r - u * u) - r);
      if (!(d > 0)) continue;
      auto milled = milled_section(p, *m.section_outline, d);
      w.begin_array().integer(e);
      write_points(w, milled ? *milled : Outline{});
      w.end_array();
    }
  }
  w.end_array().key("length_mm").number(developed);
  w.key("fixation_name").string(fixation_display_name(p.fixation));
  w.key("fixation_abbr").string(fixation_abbreviation(p.fixation));
  w.key("bending");
  write_bending(w, p, m);
  w.key("torsion").numbers(m.torsion_hz).key("fe_torsion").begin_array();
  for (const FeModeInfo& r : m.fe_rows) {
    if (r.family == 2) w.number(r.freq);
  }
  w.end_array().key("fe").begin_array();
  for (const FeModeInfo& r : m.fe_rows) {
    w.begin_object().key("label").string(r.label).key("family").string(family_name(r.family));
    w.key("freq").number(r.freq).key("note").string(note_text(r.freq)).key("fraction").number(r.fraction);
    w.key("rank").integer(r.rank).key("tau").number(r.tau).key("amp").number(r.amp);
    w.key("dir").point(r.dir[0], r.dir[1]).end_object();
  }
  w.end_array().key("doublet").begin_array();
  for (const DoubletMember& d : m.doublet_members) {
    w.begin_object().key("label").string(d.label).key("freq").number(d.freq).key("tau").number(d.tau);
    w.key("amp").number(d.amp).key("dir").point(d.dir[0], d.dir[1]).key("mode");
    if (d.mode) {
      w.integer(*d.mode);
    } else {
      w.null();
    }
    w.end_object();
  }
  w.end_array().key("strike").point(m.strike_dir[0], m.strike_dir[1]);
  w.key("view_center").begin_array();
  for (float v : m.view_centre) w.number_f32(v);
  w.end_array().key("heard");
  if (auto heard = tuned_mode(p, m)) {
    w.begin_object().key("name").string(heard->label).key("freq").number(heard->freq);
    w.key("note").string(note_text(heard->freq)).end_object();
  } else {
    w.null();
  }
  w.key("target_note").string(note_text(p.target_hz)).key("tune_mode").integer(p.tune_mode);
  write_tuning(w, p, m, developed);
  write_response(w, m);
  w.key("material");
  write_material(w, material.name.empty() ? "personnalisé" : material.name, material.fields);
  w.key("material_g").number(material.fields.e / (2 * (1 + material.fields.nu)));
  w.key("material_celerity").number(std::sqrt(material.fields.e / material.fields.rho));
  w.key("shape0").begin_array();
  std::array<double, 40> centres;
  for (std::size_t i = 0; i < centres.size(); ++i) centres[i] = (static_cast<double>(i) + 0.5) / 40;
  for (const ShapeSample& s : mode_shape_samples(p.fixation, 0, centres)) w.point(s.value, s.slope);
  w.end_array().key("solving").boolean(in.solving).key("fe_generation").integer(in.generation);
  std::string bode;
  write_sound_and_bode(w, app, p, in, bode);
  w.key("bode").raw(bode).key("bode_marks").begin_array();
  for (const FeModeInfo& r : m.fe_rows) {
    if (r.freq > 1 && std::abs(r.amp) > 1e-9) w.number(r.freq);
  }
  w.end_array().end_object();
  return w.take();
}

}  // namespace vibrel
