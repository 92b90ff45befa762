/*
 * Names each Params field once, with its JSON key and in declaration order, so writing, reading by
 * key and reading by position all walk the same sequence. The visitor gets a reference to the
 * field, mutable when PT is Params, so the reader can assign through it. A field added to Params
 * needs a visit here at its declaration place. kParamsFieldCount must also equal the number of
 * visits, because the positional reader refuses arrays longer than that count.
 */
#pragma once
// The fields of Params by key, in declaration order: the one list that the
// JSON writer and reader walk, so the two cannot disagree.
#include <cstddef>

#include "physics/model/params.hpp"

namespace vibrel {

// Calls visit(key, field) for the 62 fields in declaration order. PT is
// Params or const Params.
template <class PT, class Visit>
void for_each_params_field(PT& p, Visit&& visit) {
  // Keys are the member names spelt exactly. A renamed key makes older settings files lose that
  // value: object reading skips unknown keys and leaves the field at its default.
  visit("shape", p.shape);
  visit("rect", p.rect);
  visit("round_d", p.round_d);
  visit("flat_depth", p.flat_depth);
  visit("ellipse", p.ellipse);
  visit("stadium", p.stadium);
  visit("regular_n", p.regular_n);
  visit("regular_af", p.regular_af);
  visit("trapezoid", p.trapezoid);
  visit("tri", p.tri);
  visit("hex_angles_deg", p.hex_angles_deg);
  visit("hex_d_plus", p.hex_d_plus);
  visit("hex_d_minus", p.hex_d_minus);
  visit("section_pts", p.section_pts);
  visit("section_from", p.section_from);
  visit("form", p.form);
  visit("length_mm", p.length_mm);
  visit("arc_radius_mm", p.arc_radius_mm);
  visit("arc_angle_deg", p.arc_angle_deg);
  visit("spiral_r0_mm", p.spiral_r0_mm);
  visit("spiral_pitch_mm", p.spiral_pitch_mm);
  visit("spiral_turns", p.spiral_turns);
  visit("helix_radius_mm", p.helix_radius_mm);
  visit("helix_pitch_mm", p.helix_pitch_mm);
  visit("helix_turns", p.helix_turns);
  visit("imported", p.imported);
  visit("imported_from", p.imported_from);
  visit("import_scale", p.import_scale);
  visit("cut_depth_mm", p.cut_depth_mm);
  visit("cut_diameter_mm", p.cut_diameter_mm);
  visit("cut_pos_mm", p.cut_pos_mm);
  visit("cut_length_mm", p.cut_length_mm);
  visit("cut_angle_deg", p.cut_angle_deg);
  visit("cut_rank", p.cut_rank);
  visit("section_angle_deg", p.section_angle_deg);
  visit("fe_elements", p.fe_elements);
  // Fixation travels as its integer code, unlike form and shape, which travel by name.
  visit("fixation", p.fixation);
  visit("material", p.material);
  visit("modes", p.modes);
  visit("strike_deg", p.strike_deg);
  visit("strike_pos", p.strike_pos);
  visit("impulse_mns", p.impulse_mns);
  visit("observe_pos", p.observe_pos);
  visit("show_envelope", p.show_envelope);
  visit("excluded", p.excluded);
  visit("eta_material", p.eta_material);
  visit("eta_heel", p.eta_heel);
  visit("target_hz", p.target_hz);
  visit("time_scale", p.time_scale);
  visit("gain", p.gain);
  visit("section_zoom", p.section_zoom);
  visit("anim_mode", p.anim_mode);
  visit("sound_seconds", p.sound_seconds);
  visit("high_pass", p.high_pass);
  visit("low_pass", p.low_pass);
  visit("show_3d", p.show_3d);
  visit("tune_mode", p.tune_mode);
  visit("tune_axis", p.tune_axis);
  visit("beat_hz", p.beat_hz);
  visit("custom", p.custom);
  visit("t", p.t);
  visit("paused", p.paused);
}

}  // namespace vibrel
