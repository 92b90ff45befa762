#pragma once
// Everything one report shows, filled by `export_report` from the settings
// of the moment and a fresh analysis: written beside the PDF as its JSON
// summary (which is also a settings file) and drawn as the PDF.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/reply_records.hpp"
#include "physics/model/params.hpp"
#include "physics/model/sound/strike_response.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {

struct ReportSummary {
  std::string form, form_detail;             // describe_form
  std::string section_shape, section_detail;  // describe_section
  std::string fixation;                       // "encastré – libre", …
  double developed_length_mm = 0;  // of the centre line; `length_mm` when it is invalid
  double mass_g = 0;
};

struct ReportSection {
  std::vector<Point2> polygon;  // mm, as the section is built (centroid at props.centroid)
  SectionProps props;
};

// The observed point's motion after the hammer's blow, one entry per time
// step: the lowest and highest displacement within the step.
struct ReportMotion {
  double impulse_mns = 0;
  double observed_mm = 0;  // distance from the heel along the developed length
  Triple peak_mm{};        // per axis, the largest |displacement|
  std::vector<double> t_s;
  std::vector<Triple> min_mm, max_mm;
};

// Members in the order of the JSON summary.
struct Report {
  std::string document;
  std::string company;
  std::string software;
  std::string date;  // as the page sent it
  Params params;     // after the analysis clamped tune_mode and target_hz
  ReportSummary summary;
  ReportSection section;
  MaterialRecord material;
  std::vector<BendingModeRow> bending;
  std::vector<double> torsion;  // beam-theory torsion frequencies, Hz
  std::vector<FeModeRow> fe;
  std::optional<StrikeResponse> strike_response;
  std::optional<ReportMotion> motion;       // none while no finite-element solution exists
  std::vector<Triple> frequency_response;  // [f Hz, level dB, phase degrees], f increasing
  std::vector<Point2> spectrum;             // [f Hz, level dB], at most 4000 points
  std::vector<double> partials_hz;
};

// Name and dimensions in words of the centre line's form and of the section.
std::pair<std::string, std::string> describe_form(const Params& p);
std::pair<std::string, std::string> describe_section(const Params& p);
// The arbitrary hexagon's three pairs of faces: "paire 1 : 0.0°, +0.500 mm / −0.380 mm".
std::vector<std::string> describe_hex_pairs(const Params& p);

// The largest |component `axis`| over both lists, from 0; NaN is skipped.
double max_axis_displacement(const std::vector<Triple>& lo, const std::vector<Triple>& hi, std::size_t axis);

// The JSON summary: the 16 members, two spaces per level, nothing after the
// closing brace.
std::string serialize_report(const Report& report);

}  // namespace vibrel
