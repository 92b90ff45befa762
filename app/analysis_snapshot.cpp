/*
 * Builds the JSON reply of an `update` as one object: it clamps the tuning choice in the settings,
 * then writes the section, curve, modal tables, tuning, material, sound and Bode parts in a fixed
 * order. Sound and Bode data go through `app.sound_cache`. The cache is read under `sound_mutex`
 * in one short lock, missing data is computed with no lock held, and the result is stored in a
 * second short lock. Each of the two parts is written only when the page's held key differs from
 * the current one. When `in.keep` is set, the peaks, spectrum and response points that were sent
 * are also handed to the caller.
 */
#include "app/analysis_snapshot.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "app/note_text.hpp"
#include "app/reply_records.hpp"
#include "base/json_writer.hpp"
#include "physics/beam/beam_frequency.hpp"
#include "physics/beam/mode_shape.hpp"
#include "physics/curve/curve.hpp"
#include "physics/model/developed_length.hpp"
#include "physics/model/labels.hpp"
#include "physics/model/length_tuning.hpp"
#include "physics/model/milling/milled_outlines.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/envelope.hpp"
#include "physics/model/sound/partials.hpp"
#include "physics/model/sound/synth.hpp"
#include "physics/section/stiffness_rose.hpp"

namespace vibrel {

namespace {

// Curved forms count twice `p.modes`, capped by the finite-element rows. For example, modes=3 with
// 10 rows gives 6, so a `tune_mode` of 9 becomes 5. Straight forms count the beam rows.
void clamp_tuning(Params& p, const Model& m) {
  // The clamp applies only against modes that exist: while none is known
  // (first solve, failed solve, invalid section) the page's choice is kept.
  const std::size_t available =
      is_curved(p.form) ? std::min<std::size_t>(2 * p.modes, m.fe_rows.size()) : m.beam_rows.size();
  if (available > 0) p.tune_mode = std::min<std::uint64_t>(p.tune_mode, available - 1);
  // Written as a negation so that NaN, which fails every comparison, is also reset to 1 Hz along
  // with values below 1.
  if (!(p.target_hz >= 1)) p.target_hz = 1;
}

void write_beat_tuning(JsonWriter& w, const BeatTuning& b) {
  w.key("beat_tune").begin_object().key("l_minus").number(b.l_minus).key("l_plus").number(b.l_plus);
  w.key("dl").number(b.dl).key("l_now").number(b.l_now).end_object();
}

// Both branches always emit the `tuning` and `beat_tune` keys, as null when no tuning result
// exists, so the page finds the same keys every time. The beat tuning starts from the current
// length: `length` for curved forms and `l_now` for straight ones.
void write_tuning(JsonWriter& w, const Params& p, const Model& m, double developed) {
  if (is_curved(p.form)) {
    const auto t = curved_tuning(p, m, developed);
    if (!t) {
      w.key("tuning").null().key("beat_tune").null();
      return;
    }
    w.key("tuning").begin_object().key("kind").string("Curved").key("label").string(t->label);
    w.key("f_now").number(t->f_now).key("note").string(note_text(t->f_now)).key("length").number(t->length);
    w.key("k").number(t->k).key("sens").number(t->sens).end_object();
    write_beat_tuning(w, beat_tuning(t->length, t->f_now, p.beat_hz));
    return;
  }
  const auto t = straight_tuning(p, m);
  if (!t) {
    w.key("tuning").null().key("beat_tune").null();
    return;
  }
  w.key("tuning").begin_object().key("kind").string("Straight").key("mode_name").string(t->mode_name);
  w.key("f_now").number(t->f_now).key("note").string(note_text(t->f_now)).key("l_now").number(t->l_now);
  w.key("l_eb").number(t->l_eb).key("l_tim").number(t->l_tim).key("sens").number(t->sens).end_object();
  write_beat_tuning(w, beat_tuning(t->l_now, t->f_now, p.beat_hz));
}

// What an update takes from the sound cache, or adds to it. The lock is held
// only to read and to store: partials, synthesis, spectrum, Bode curves and
// their JSON are computed outside it, so that concurrent updates with new
// sounds run side by side instead of taking turns.
struct SoundParts {
  // Empty unless the cache's sound key equals the request's key.
  std::optional<std::vector<Partial>> partials;  // for the request's sound key
  bool bode_cached = false;                       // the cache holds this mode list's Bode data
  std::vector<ResponsePoint> bode_points;         // read only when wanted
  std::vector<BodeMode> bode_modes;
};

// Copies only what the caller will use, so the lock covers nothing but the copies. Points are
// wanted when the page lacks this Bode data or when the caller keeps the response. Modes are
// wanted only when the Bode part will be written.
SoundParts read_sound_cache(App& app, const std::string& key, const std::string& bkey, bool want_points,
                            bool want_modes) {
  SoundParts parts;
  std::lock_guard lock(app.sound_mutex);
  const SoundCache& cache = app.sound_cache;
  if (cache.sound_key == key) parts.partials = cache.partials;
  if (cache.bode_key == bkey) {
    parts.bode_cached = true;
    if (want_points) parts.bode_points = cache.bode_points;
    if (want_modes) parts.bode_modes = cache.bode_modes;
  }
  return parts;
}

// The spectrum's text, tens of thousands of points, is most of a new sound's
// time: it is written in pieces on whichever task threads are idle, then
// joined in order. The outline of the wave needs only the samples: it is
// written while the spectrum's transform, which runs on one thread, is made.
constexpr std::size_t kSpectrumPieces = 8;

// Samples are synthesised once and shared read-only by both parallel parts. Each part writes only
// its own variable (`spectrum`, or `outline` and `wave_points`), so the two never write the same
// data.
void write_sound(JsonWriter& w, const Params& p, const std::vector<Partial>& partials, const std::string& key,
                 const SnapshotInput& in) {
  const std::vector<float> samples = synth_strike(partials, p.sound_seconds, sound_filters(p), in.run_parts);
  std::vector<SpectrumLine> spectrum;
  std::string outline;
  std::size_t wave_points = 0;
  in.run_parts(2, [&](std::size_t i) {
    if (i == 0) {
      // Each task thread keeps its own transform plan and work buffer.
      thread_local SpectrumPlan plan;
      // The spectrum part receives `run_parts` as well, so it can spread its own work further.
      spectrum = sound_spectrum(samples, spectrum_upper_freq(partials), plan, in.run_parts);
      return;
    }
    const std::vector<WavePoint> wave = signal_envelope(samples, p.sound_seconds, 1500);
    wave_points = wave.size();
    JsonWriter piece;
    piece.begin_array();
    piece.reserve_points(wave.size());
    for (const WavePoint& pt : wave) piece.point(pt.t_s, pt.value);
    outline = piece.end_array().take();
  });
  std::array<std::string, kSpectrumPieces> pieces;
  in.run_parts(pieces.size(), [&](std::size_t i) {
    // Integer division tiles the range with no gap or overlap, and the last piece ends exactly at
    // the size. For example, with 100 lines, piece 0 is [0,12), piece 1 is [12,25) and piece 7 is
    // [87,100).
    const std::size_t begin = spectrum.size() * i / kSpectrumPieces;
    const std::size_t end = spectrum.size() * (i + 1) / kSpectrumPieces;
    JsonWriter piece;
    piece.begin_array();
    piece.reserve_points(end - begin);
    for (std::size_t k = begin; k < end; ++k) piece.point(spectrum[k].freq_hz, spectrum[k].level_db);
    pieces[i] = piece.end_array().take();
  });
  // The spectrum is most of the reply: room for it and the outline once.
  w.reserve_points(spectrum.size() + wave_points);
  w.begin_object().key("key").string(key).key("peaks").begin_array();
  for (const Partial& part : partials) w.number(part.freq);
  w.end_array().key("spectrum").begin_array();
  // Pieces are joined in index order, so the spectrum keeps its original order even though the
  // pieces were written in any order.
  for (const std::string& piece : pieces) w.elements(piece);
  w.end_array().key("wave").begin_array().elements(outline).end_array().end_object();
  if (in.keep) {
    for (const Partial& part : partials) in.keep->peaks.push_back(part.freq);
    // Moved only after the reply text is written, because the spectrum is not read again after
    // this point.
    in.keep->spectrum = std::move(spectrum);
  }
}

// Each response point becomes a three-number array [x, level, phase]. Each mode becomes an object
// holding its label, frequency and level and phase curves.
void write_bode(JsonWriter& b, const std::string& bkey, const std::vector<ResponsePoint>& points,
                const std::vector<BodeMode>& modes) {
  b.begin_object().key("key").string(bkey).key("points").begin_array();
  for (const ResponsePoint& pt : points) b.begin_array().number(pt.x).number(pt.level).number(pt.phase).end_array();
  b.end_array().key("modes").begin_array();
  for (const BodeMode& mode : modes) {
    b.begin_object().key("label").string(mode.label).key("freq").number(mode.freq);
    b.key("level").numbers(mode.level).key("phase").numbers(mode.phase).end_object();
  }
  b.end_array().end_object();
}

// Writes the sound part, then the Bode part.
void write_sound_and_bode(JsonWriter& w, App& app, const Params& p, const SnapshotInput& in) {
  const Model& m = in.model;
  const bool valid = m.section_outline.has_value();
  const std::string key = sound_key(p, m);
  const std::string bkey = mode_list_key(m);
  const bool page_has_bode = in.held_bode_key == bkey;
  // Points are also fetched when `in.keep` is set, because `keep->response` is filled from them
  // even when the Bode part is not sent.
  SoundParts parts = read_sound_cache(app, key, bkey, !page_has_bode || in.keep, !page_has_bode);

  // Partials are computed only for a valid section and only on a cache miss. With an invalid
  // section, `parts.partials` stays empty and is never dereferenced, because every later use is
  // guarded by `valid`.
  if (valid && !parts.partials) parts.partials = strike_partials(p, m);
  if (!parts.bode_cached) {
    parts.bode_points = bode_points(m);
    parts.bode_modes = bode_mode_curves(m);
  }
  {
    // Another update may have stored its data between the two lock scopes. This store overwrites
    // it with this request's keys and data.
    std::lock_guard lock(app.sound_mutex);
    SoundCache& cache = app.sound_cache;
    if (valid) {
      cache.sound_key = key;
      // Copied rather than moved, because `write_sound` still reads these partials after the lock
      // is released.
      cache.partials = *parts.partials;
      cache.sound_seconds = p.sound_seconds;
      cache.filters = sound_filters(p);
    }
    if (!parts.bode_cached) {
      cache.bode_key = bkey;
      // Copied, because the Bode part and `keep->response` read these points after the lock is
      // released.
      cache.bode_points = parts.bode_points;
      // The page that holds this mode list needs no copy of the curves to write.
      if (page_has_bode) {
        cache.bode_modes = std::move(parts.bode_modes);
      } else {
        cache.bode_modes = parts.bode_modes;
      }
    }
  }

  w.key("sound");
  // Sound is sent only for a valid section whose key the page does not already hold. Otherwise the
  // key is sent as null and the page keeps what it has.
  if (valid && in.held_sound_key != key) {
    write_sound(w, p, *parts.partials, key, in);
  } else {
    w.null();
  }
  if (in.keep) in.keep->response = parts.bode_points;
  w.key("bode");
  // When the page already holds this mode list, the data is sent as null. In that case
  // `parts.bode_modes` may have been moved into the cache and must not be read.
  if (page_has_bode) {
    w.null();
  } else {
    write_bode(w, bkey, parts.bode_points, parts.bode_modes);
  }
}

}  // namespace

// The clamp comes first so that the tuning text and the `tune_mode` value written below use the
// clamped settings that are also written back to the caller.
std::string analysis_snapshot(App& app, Params& p, const SnapshotInput& in) {
  const Model& m = in.model;
  const bool valid = m.section_outline.has_value();
  const bool curve_valid = m.centre_line && curve_is_valid(*m.centre_line);
  // Computed even when the centre line is invalid: `length_mm` always carries it, while
  // `developed_mm` is null in that case.
  const double developed = developed_length_mm(p, m);
  const MaterialRecord material = material_record(p);
  const SectionProps& sp = m.section_props;
  clamp_tuning(p, m);

  JsonWriter w;
  w.begin_object().key("valid").boolean(valid).key("shape_key").string(make_shape_key(p));
  w.key("polygon");
  // An invalid section writes an empty polygon, so the key is always present.
  write_points(w, valid ? *m.section_outline : Outline{});
  w.key("props");
  write_section_props(w, sp);
  w.key("rose").numbers(stiffness_rose(sp));
  w.key("curve_valid").boolean(curve_valid).key("developed_mm");
  if (curve_valid) {
    w.number(developed);
  } else {
    w.null();
  }
  w.key("cut").begin_array();
  // Milled outlines need both the section outline and the developed length, so both must be valid.
  if (curve_valid && valid) {
    for (const MilledOutline& milled : milled_outlines(p, *m.section_outline, developed)) {
      w.begin_array().integer(milled.element);
      write_points(w, milled.outline);
      w.end_array();
    }
  }
  w.end_array().key("length_mm").number(developed);
  w.key("fixation_name").string(fixation_display_name(p.fixation));
  w.key("fixation_abbr").string(fixation_abbreviation(p.fixation));
  w.key("bending").begin_array();
  for (const BendingModeRow& row : bending_rows(p, m)) write_bending_row(w, row);
  w.end_array();
  w.key("torsion").numbers(m.torsion_hz).key("fe_torsion").begin_array();
  for (const FeModeInfo& r : m.fe_rows) {
    // Only the torsion-family rows of the finite-element modes go into `fe_torsion`.
    if (r.family == Family::Torsion) w.number(r.freq);
  }
  w.end_array().key("fe").begin_array();
  for (const FeModeRow& row : fe_mode_rows(m)) write_fe_mode_row(w, row);
  w.end_array().key("doublet").begin_array();
  for (const DoubletMember& d : m.doublet_members) {
    w.begin_object().key("label").string(d.label).key("freq").number(d.freq).key("tau").number(d.tau);
    w.key("amp").number(d.amp).key("dir").point(d.dir[0], d.dir[1]).key("mode");
    if (d.mode) {
      // Null when the doublet member has no mode index.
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
  w.key("response");
  if (auto response = strike_response(m.doublet_members)) {
    write_strike_response(w, *response);
  } else {
    w.null();
  }
  w.key("material");
  write_material(w, material.name, material.fields);
  w.key("material_g").number(shear_modulus(material.fields.e, material.fields.nu));
  w.key("material_celerity").number(bar_celerity(material.fields.e, material.fields.rho));
  w.key("shape0").begin_array();
  std::array<double, 40> centres;
  // These are the midpoints of 40 equal intervals on [0,1]: i=0 gives 0.0125 and i=39 gives
  // 0.9875.
  for (std::size_t i = 0; i < centres.size(); ++i) centres[i] = (static_cast<double>(i) + 0.5) / 40;
  for (const ShapeSample& s : mode_shape_samples(p.fixation, 0, centres)) w.point(s.value, s.slope);
  w.end_array().key("solving").boolean(in.solving).key("fe_generation").integer(in.generation);
  // Writes the `sound` and `bode` keys into the open object. `bode_marks` follows, and the object
  // is then closed.
  write_sound_and_bode(w, app, p, in);
  w.key("bode_marks").numbers(bode_marks(m.fe_rows)).end_object();
  return w.take();
}

}  // namespace vibrel
