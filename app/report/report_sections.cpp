/*
 * Lays out the PDF report's content. Each section function writes a heading and then rows, tables,
 * paragraphs or charts onto one shared ReportCanvas, moving its cursor_y down the page, where
 * smaller y is lower. Several sections first ask ensure_room for space, so a block that would not
 * fit starts on a new page. draw_report_sections calls the sections in a fixed order and leaves
 * out those whose data is absent. build_report_pdf opens the canvas, draws every section and
 * returns the finished bytes, or the error from opening the canvas.
 */
#include "app/report/report_sections.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/note_text.hpp"
#include "app/report/report_blocks.hpp"
#include "app/report/report_chart.hpp"
#include "app/report/report_number.hpp"
#include "base/angle.hpp"
#include "physics/section/stiffness_rose.hpp"

namespace vibrel {

namespace {

// The long series become one path segment per point: thinned to this many.
constexpr std::size_t chart_points_max = 1500;

// A decay time that is not finite, such as the infinite one of an undamped mode, prints as a dash;
// any finite one prints with two decimals.
std::string tau_text(double tau) { return std::isfinite(tau) ? fixed_text(tau, 2) : "—"; }

// Only the first count values are joined, or all of them if there are fewer; eight torsion values
// with count 6 give six, separated by ", ".
std::string joined_fixed(const std::vector<double>& values, std::size_t count, int decimals) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < std::min(count, values.size()); ++i) texts.push_back(fixed_text(values[i], decimals));
  return fmt::format("{}", fmt::join(texts, ", "));
}

void draw_geometry(ReportCanvas& c, const Report& r) {
  const Params& p = r.params;
  const ReportSummary& s = r.summary;
  draw_heading(c, "Géométrie");
  draw_row(c, "forme du vibrel", s.form);
  draw_row(c, "", s.form_detail);
  draw_row(c, "longueur développée", fixed_text(s.developed_length_mm, 2) + " mm");
  draw_row(c, "section", s.section_shape);
  draw_paragraph(c, s.section_detail, INK);
  draw_row(c, "orientation de la section", fixed_text(p.section_angle_deg, 1) + "°");
  // The milling row appears only for curved forms with a positive depth; the pass clause is added
  // only when the pass length is also positive.
  if (is_curved(p.form) && p.cut_depth_mm > 0) {
    const std::string pass = p.cut_length_mm > 0 ? fmt::format(", passe de {} mm", fixed_text(p.cut_length_mm, 1)) : "";
    draw_row(c, "fraisage",
             fmt::format("fraise Ø {} mm, milieu à {} mm du talon{}, angle {}°, profondeur {} mm",
                         fixed_text(p.cut_diameter_mm, 2), fixed_text(p.cut_pos_mm, 2), pass,
                         fixed_text(p.cut_angle_deg, 0), fixed_text(p.cut_depth_mm, 3)));
  }
  draw_row(c, "fixation", s.fixation);
  draw_row(c, "masse", fixed_text(s.mass_g, 3) + " g");
}

}  // namespace

void draw_section(ReportCanvas& c, const ReportSection& section) {
  // Seventy units are asked for up front so the heading, the figure and the rows beside it land on
  // the same page.
  ensure_room(c, 70);
  draw_heading(c, "Section");
  draw_section_figure(c, section);
  // The rows start beside the figure: where the heading left the cursor, or
  // at the top of the page the figure's room check started.
  const double y0 = c.cursor_y;
  const SectionProps& sp = section.props;
  // theta1 is in radians; axis 2 lies 90° further, so theta1 = 0.5 rad gives 28.6° and 118.6°.
  const double theta_deg = sp.theta1 * kDegPerRad;
  draw_row(c, "aire", fixed_text(sp.area, 4) + " mm²");
  draw_row(c, "I₁, axe 1 · note basse", fmt::format("{} mm⁴ à {}°", fixed_text(sp.i1, 5), fixed_text(theta_deg, 1)));
  draw_row(c, "I₂, axe 2 · note haute",
           fmt::format("{} mm⁴ à {}°", fixed_text(sp.i2, 5), fixed_text(theta_deg + 90, 1)));
  draw_row(c, "rapport f₂ / f₁", fixed_text(axis_frequency_ratio(sp), 4));
  draw_row(c, "moment polaire Ip", fixed_text(sp.ip, 5) + " mm⁴");
  draw_row(c, "torsion J ≈ A⁴/(40 Ip)", fixed_text(sp.j, 5) + " mm⁴");
  // The 62 subtracted below is the figure's height under the heading, so a short list of rows
  // still leaves the cursor under the drawing.
  draw_row(c, "encombrement", fmt::format("{} à {} mm", fixed_text(sp.extent_min, 3), fixed_text(sp.extent_max, 3)));
  // The next block starts below the figure.
  c.cursor_y = std::min(c.cursor_y, y0 - 62);
}

namespace {

void draw_material(ReportCanvas& c, const MaterialRecord& m) {
  const Fields& f = m.fields;
  draw_heading(c, "Matière");
  draw_row(c, "matériau", m.name);
  // E is held in pascals and divided by 1e9 for GPa; alpha is per kelvin and multiplied by 1e6 for
  // µm/m·K.
  draw_row(c, "E · ν", fmt::format("{} GPa · {}", fixed_text(f.e / 1e9, 0), fixed_text(f.nu, 2)));
  draw_row(c, "ρ", fixed_text(f.rho, 0) + " kg/m³");
  draw_row(c, "α · c · k",
           fmt::format("{} µm/m·K · {} J/kg·K · {} W/m·K", fixed_text(f.alpha * 1e6, 1), fixed_text(f.c, 0),
                       fixed_text(f.k, 0)));
  draw_row(c, "frottement interne η", exponent_text(f.eta, 0));
}

// Called only for straight forms, since these are straight-beam formulas.
void draw_bending(ReportCanvas& c, const Report& r) {
  draw_heading(c, "Modes de flexion (formules de la poutre droite)");
  std::vector<std::vector<std::string>> rows{
      {"mode", "nœuds", "note axe 1", "f₁ EB", "f₁ Timo", "f₂ EB", "f₂ Timo", "τ₁ [s]", "τ₂ [s]"}};
  for (const BendingModeRow& b : r.bending) {
    rows.push_back({b.name, std::to_string(b.nodes), b.note1.value_or("inaudible"), fixed_text(b.f1, 1),
                    fixed_text(b.f1t, 1), fixed_text(b.f2, 1), fixed_text(b.f2t, 1), tau_text(b.tau1),
                    tau_text(b.tau2)});
  }
  // Nine x offsets, one for each of the nine header columns.
  draw_table(c, {0, 14, 26, 56, 76, 96, 116, 138, 156}, rows);
  // At most six torsion frequencies are listed, with no decimals.
  draw_row(c, "torsion [Hz]", joined_fixed(r.torsion, 6, 0));
}

void draw_fe_modes(ReportCanvas& c, const std::vector<FeModeRow>& fe) {
  draw_heading(c, "Modes par éléments finis");
  std::vector<std::vector<std::string>> rows{{"mode", "fréquence [Hz]", "note", "part de la famille", "τ [s]"}};
  for (const FeModeRow& m : fe) {
    // The negated test matters: with freq > 20000, a NaN frequency would pass, because every
    // comparison with NaN is false.
    if (!(m.freq <= 20000)) continue;  // inaudible, or not a number
    // The family fraction is stored between 0 and 1; 0.97 prints as "97 %".
    rows.push_back({m.label, fixed_text(m.freq, 1), note_text(m.freq), fixed_text(m.fraction * 100, 0) + " %",
                    tau_text(m.tau)});
  }
  draw_table(c, {0, 44, 76, 108, 145}, rows);
}

// Zero, negative and NaN all fail eta > 0, so each of them prints as not measured.
std::string measured_or_not(double eta) { return eta > 0 ? exponent_text(eta, 1) : "non mesuré"; }

void draw_strike(ReportCanvas& c, const Params& p) {
  ensure_room(c, 40);
  draw_heading(c, "Frappe et amortissement");
  draw_row(c, "direction de frappe", fixed_text(p.strike_deg, 1) + "° depuis l'axe x de la section");
  // strike_pos is a fraction of the length; 0.25 prints as "25 %".
  draw_row(c, "point de frappe", fixed_text(p.strike_pos * 100, 0) + " % de la longueur depuis le talon");
  draw_row(c, "impulsion du marteau", fixed_text(p.impulse_mns, 3) + " mN·s (estimation, à mesurer)");
  draw_row(c, "perte de la matière (banc)", measured_or_not(p.eta_material));
  draw_row(c, "pertes au talon (banc)",
           fmt::format("{} · {}", measured_or_not(p.eta_heel[0]), measured_or_not(p.eta_heel[1])));
  draw_row(c, "modes retirés des calculs",
           p.excluded.empty() ? std::string("aucun") : fmt::format("{}", fmt::join(p.excluded, ", ")));
}

void draw_strike_response(ReportCanvas& c, const StrikeResponse& s) {
  ensure_room(c, 80);
  draw_heading(c, "Réponse à la frappe");
  draw_row(c, "parts de la frappe", fmt::format("{} {} % · {} {} %", s.label1, fixed_text(s.w1 * 100, 0), s.label2,
                                                fixed_text(s.w2 * 100, 0)));
  // The beat is shown as a share of f1: a beat of 3 Hz at f1 = 1200 Hz gives 3 × 100 / 1200 = 0.25
  // %.
  draw_row(c, "battement", fmt::format("{} Hz · {} % de f₁", fixed_text(s.beat, 1), fixed_text(s.beat * 100 / s.f1, 2)));
  draw_row(c, "à l'oreille", s.verdict);
  draw_row(c, "profondeur à t = 0", fixed_text(s.depth * 100, 0) + " %");
  // The last envelope time is the end of the chart's time axis, so the chart is skipped when that
  // time is zero, negative or NaN, or when there is no envelope at all.
  if (s.env.empty() || !(s.env.back()[0] > 0)) return;
  ChartSeries series{s.env, std::vector<Point2>{}, ACCENT};
  // The band is the envelope mirrored below zero, which is why the y range runs from −1.05 to
  // 1.05.
  for (const Point2& pt : s.env) series.band_points->push_back({pt[0], -pt[1]});
  draw_chart(c, "Enveloppe des deux notes du doublet", 34, {0, s.env.back()[0], false}, -1.05, 1.05, series, "t [s]",
             "amplitude relative");
}

void draw_motion(ReportCanvas& c, const ReportMotion& m, bool curved) {
  ensure_room(c, 70);
  draw_heading(c, "Mouvement après la frappe");
  draw_paragraph(c,
                 fmt::format("Déplacement au point observé, à {} mm du talon, après un coup de marteau de {} mN·s au "
                             "point de frappe : plus petite et plus grande valeur de chaque tranche de temps, tous "
                             "modes calculés.",
                             fixed_text(m.observed_mm, 1), fixed_text(m.impulse_mns, 3)),
                 LABEL_GREY);
  static constexpr const char* curved_axes[] = {"x, dans le plan", "y, dans le plan", "z, selon l'axe"};
  static constexpr const char* straight_axes[] = {"x, le long du vibrel", "y, en travers", "z, en travers"};
  static constexpr Rgb colours[] = {ACCENT, ORANGE, VIOLET};
  // With no samples the time axis falls back to 1 s, and it never spans less than 1 ms.
  const double t_end = m.t_s.empty() ? 1 : std::max(m.t_s.back(), 0.001);
  for (std::size_t a = 0; a < 3; ++a) {
    // The 1e-12 floor keeps the chart's y range from collapsing to zero when an axis does not
    // move.
    const double peak = std::max(m.peak_mm[a], 1e-12);
    // Peaks under 0.01 mm switch to exponent form, so 0.004 prints as "4.00e-3".
    const std::string peak_text = peak >= 0.01 ? fixed_text(peak, 4) : exponent_text(peak, 2);
    ChartSeries series{{}, std::vector<Point2>{}, colours[a]};
    // Both loops stop at the shorter of the time list and the extremes list, so lists of different
    // lengths never index past the end.
    for (std::size_t i = 0; i < std::min(m.t_s.size(), m.max_mm.size()); ++i) {
      series.series_points.push_back({m.t_s[i], m.max_mm[i][a]});
    }
    for (std::size_t i = 0; i < std::min(m.t_s.size(), m.min_mm.size()); ++i) {
      series.band_points->push_back({m.t_s[i], m.min_mm[i][a]});
    }
    // The three axes are named for the plane of a curved form, or along and across a straight one.
    draw_chart(c, fmt::format("{} : max {} mm", curved ? curved_axes[a] : straight_axes[a], peak_text), 26,
               {0, t_end, false}, -1.05 * peak, 1.05 * peak, series, "t [s]", "mm");
  }
}

void draw_frequency_response(ReportCanvas& c, const std::vector<Triple>& response) {
  ensure_room(c, 85);
  draw_heading(c, "Réponse en fréquence");
  draw_paragraph(c,
                 "Déplacement au point de frappe, dans la direction de frappe, pour une force de même intensité à "
                 "chaque fréquence : amplitude sous le plus haut pic et phase du mouvement par rapport à la force.",
                 LABEL_GREY);
  std::vector<Point2> level, phase;
  for (const Triple& pt : response) {
    // Levels are clamped to the chart's −120 dB floor so deep notches stay inside the frame.
    level.push_back({pt[0], std::max(pt[1], -120.0)});
    phase.push_back({pt[0], pt[2]});
  }
  // front() and back() need a non-empty response; draw_report_sections calls this only in that
  // case.
  const ChartAxis axis{response.front()[0], response.back()[0], true};
  // Only the level curve is thinned to chart_points_max points; the phase curve is drawn with
  // every point.
  draw_chart(c, "Amplitude", 40, axis, -120, 0, {decimate_by_extreme(level, chart_points_max, true), std::nullopt, ACCENT},
             "f [Hz]", "dB");
  draw_chart(c, "Phase", 30, axis, -180, 0, {std::move(phase), std::nullopt, ORANGE}, "f [Hz]", "degrés");
}

void draw_spectrum(ReportCanvas& c, const Report& r) {
  ensure_room(c, 80);
  draw_heading(c, "Spectre du son (FFT)");
  draw_paragraph(c,
                 fmt::format("Transformée de Fourier du son synthétisé du vibrel frappé ({} s, filtres compris), en "
                             "décibels sous la raie la plus forte. Partiels : {} Hz.",
                             fixed_text(r.params.sound_seconds, 1), joined_fixed(r.partials_hz, 12, 0)),
                 LABEL_GREY);
  std::vector<Point2> level;
  // Levels are clamped to the chart's −100 dB floor.
  for (const Point2& pt : r.spectrum) level.push_back({pt[0], std::max(pt[1], -100.0)});
  // back() needs a non-empty spectrum, which the caller checks; the axis ends at 1 Hz or later.
  draw_chart(c, "Spectre", 40, {0, std::max(r.spectrum.back()[0], 1.0), false}, -100, 0,
             {decimate_by_extreme(level, chart_points_max, true), std::nullopt, ACCENT}, "f [Hz]", "dB");
}

void draw_scope(ReportCanvas& c) {
  draw_heading(c, "Portée de ce rapport");
  draw_paragraph(c,
                 "Valeurs calculées par vibrel-sim : poutre d'Euler-Bernoulli avec correction de Timoshenko pour le "
                 "vibrel droit, éléments finis de poutre 3D pour toutes les formes ; amortissement par la "
                 "thermoélasticité, le frottement interne typique de la matière et l'air, sans le talon réel ni la "
                 "boîte. Les fréquences absolues et les durées d'un vibrel réel se confirment sur le banc. Le fichier "
                 "JSON qui accompagne ce rapport contient tous les réglages et permet de refaire le calcul.",
                 LABEL_GREY);
}

}  // namespace

void draw_section_figure(ReportCanvas& c, const ReportSection& section) {
  ensure_room(c, 60);
  const double y = c.cursor_y;
  const double xc = 154, yc = y - 26;
  const Point2 centroid = section.props.centroid;
  // The half-extent is the largest x or y distance from the centroid. The 1e-9 start avoids
  // dividing by zero only when every point sits on the centroid.
  double radius = 1e-9;
  for (const Point2& pt : section.polygon) {
    radius = std::max({radius, std::abs(pt[0] - centroid[0]), std::abs(pt[1] - centroid[1])});
  }
  // A 0.3 mm round wire gives a scale of 21.84 / 0.3 = 72.8.
  const double scale = 21.84 / radius;  // the outline fits a square of ±21.84 mm
  std::vector<Point2> outline;
  for (const Point2& pt : section.polygon) {
    outline.push_back({xc + (pt[0] - centroid[0]) * scale, yc + (pt[1] - centroid[1]) * scale});
  }
  fill_polygon(c, outline, SECTION_FILL, INK, 0.5);
  for (int axis = 0; axis < 2; ++axis) {
    // Axis 1 points along theta1 and axis 2 at right angles to it. Each axis line reaches 26 units
    // from the centre, a little beyond the outline's 21.84, and its label sits at 90 % of that
    // length.
    const double phi = section.props.theta1 + axis * std::numbers::pi / 2;
    const double vx = 26 * std::cos(phi), vy = 26 * std::sin(phi);
    stroke_line(c, {{xc - vx, yc - vy}, {xc + vx, yc + vy}}, false, ACCENT, 0.3);
    draw_text(c, axis == 0 ? "axe 1" : "axe 2", 7, xc + 0.9 * vx, yc + 0.9 * vy + 1, c.font_regular, ACCENT);
  }
  draw_text(c, "section à l'échelle, axes principaux", 7, 128, yc - 30, c.font_regular, LABEL_GREY);
  // The cursor goes back to where the room check left it, so the caller's rows start beside the
  // figure rather than under it.
  c.cursor_y = y;
}

// The order of the calls below is the order of the sections in the document.
void draw_report_sections(ReportCanvas& c, const Report& r) {
  const bool curved = is_curved(r.params.form);
  draw_geometry(c, r);
  draw_section(c, r.section);
  draw_material(c, r.material);
  if (!curved) draw_bending(c, r);
  if (!r.fe.empty()) draw_fe_modes(c, r.fe);
  draw_strike(c, r.params);
  if (r.strike_response) draw_strike_response(c, *r.strike_response);
  if (r.motion) draw_motion(c, *r.motion, curved);
  if (!r.frequency_response.empty()) draw_frequency_response(c, r.frequency_response);
  if (!r.spectrum.empty()) draw_spectrum(c, r);
  draw_scope(c);
}

Result<std::string> build_report_pdf(const Report& report) {
  Result<ReportCanvas> canvas = start_report_canvas(report.date);
  // A failure to open the canvas is returned as is, and nothing is drawn.
  if (!canvas) return canvas.take_error();
  draw_report_sections(*canvas, report);
  return report_pdf_bytes(*canvas);
}

}  // namespace vibrel
