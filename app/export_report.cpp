// `export_report`: the report of the vibrel the page shows, as a JSON summary
// and a PDF written side by side into a folder the user picks.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "app/analysis_snapshot.hpp"
#include "app/ask_file.hpp"
#include "app/commands.hpp"
#include "app/model_for_params.hpp"
#include "app/report/report_canvas.hpp"
#include "app/report/report_chart.hpp"
#include "app/report/report_sections.hpp"
#include "app/write_replacing.hpp"
#include "config/version.hpp"
#include "physics/model/developed_length.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/motion.hpp"
#include "physics/model/wire_mass.hpp"

namespace vibrel {

namespace {

constexpr std::size_t motion_steps = 600;
constexpr std::size_t summary_spectrum_max = 4000;
constexpr std::size_t stamp_max_chars = 40;

// The stamp becomes part of two file names: only what the page's time stamp
// is made of, so it can name no other folder and no other kind of file.
bool is_file_stamp(std::string_view stamp) {
  return !stamp.empty() && stamp.size() <= stamp_max_chars && std::all_of(stamp.begin(), stamp.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

ReportMotion report_motion(const Params& p, const Model& model, const FeSolution& solution, double length_mm) {
  StrikeMotion motion = strike_motion(p, model, solution, motion_steps);
  ReportMotion out{p.impulse_mns, length_mm * p.observe_pos, {}, std::move(motion.t), std::move(motion.lo),
                   std::move(motion.hi)};
  for (std::size_t k = 0; k < 3; ++k) out.peak_mm[k] = max_axis_displacement(out.min_mm, out.max_mm, k);
  return out;
}

Report fill_report(const Params& p, const ModelState& state, SnapshotSound&& sound, std::string date) {
  const Model& m = state.model;
  Report r;
  const double length = developed_length_mm(p, m);
  std::tie(r.summary.form, r.summary.form_detail) = describe_form(p);
  std::tie(r.summary.section_shape, r.summary.section_detail) = describe_section(p);
  r.software = std::string(program_software);
  r.summary.fixation = std::string(fixation_display_name(p.fixation));
  r.summary.developed_length_mm = length;
  r.material = material_record(p);
  r.summary.mass_g = wire_mass_g(m.section_props.area, r.material.fields.rho, length);
  r.section = {*m.section_outline, m.section_props};
  r.bending = bending_rows(p, m);
  r.torsion = m.torsion_hz;
  r.fe = fe_mode_rows(m);
  // The motion comes from the very solution whose modes the model carries.
  if (state.solution) r.motion = report_motion(p, m, *state.solution, length);
  r.strike_response = strike_response(m.doublet_members);
  for (const ResponsePoint& pt : sound.response) r.frequency_response.push_back({std::pow(10.0, pt.x), pt.level, pt.phase});
  std::vector<Point2> spectrum;
  spectrum.reserve(sound.spectrum.size());
  for (const SpectrumLine& line : sound.spectrum) spectrum.push_back({line.freq_hz, line.level_db});
  r.spectrum = decimate_by_extreme(spectrum, summary_spectrum_max, true);
  r.partials_hz = std::move(sound.peaks);
  r.document = std::string(report_title);
  r.company = std::string(report_maker_line);
  r.params = p;
  r.date = std::move(date);
  return r;
}

// The two paths, or why the report was not written; the empty text when the
// dialog was cancelled.
Result<std::string> export_report_reply(App& app, shell::Shell& shell, Params params, std::string date, const std::string& stamp) {
  if (!is_file_stamp(stamp)) {
    return Failure{fmt::format("horodatage invalide : chiffres, « - » et « _ » seulement, {} caractères au plus",
                               stamp_max_chars)};
  }
  const std::optional<std::filesystem::path> folder =
      ask_folder(shell, app, {shell::FileDialog::Kind::Folder, "Dossier du rapport", std::nullopt, "", std::nullopt});
  if (!folder) return std::string();
  // The reply gives the two paths on two lines: a folder whose name holds a
  // line feed would make it read as other paths.
  if (folder->native().find('\n') != std::string::npos) {
    return Failure{"dossier invalide : son nom contient un saut de ligne"};
  }
  // One vibrel throughout: the modes, the motion and the sound all come from
  // a solution of these very settings, solved here if none is held.
  const ModelState state = model_solved_for(app, params);
  if (!state.model.section_outline) return Failure{"section invalide"};
  // The snapshot's reply text is not used: it is told that the response is
  // held (the model's own key), so that only the sound, which the report
  // needs, is written; the cache is kept up to date as by any update.
  SnapshotSound sound;
  const std::string no_sound, response_key = mode_list_key(state.model);
  analysis_snapshot(app, params, {state.model, state.solving, state.fe_generation, no_sound, response_key, &sound});
  const Report report = fill_report(params, state, std::move(sound), std::move(date));

  const std::string json = serialize_report(report);
  Result<std::string> pdf = build_report_pdf(report);
  if (!pdf) return pdf.take_error();
  const std::filesystem::path stem = *folder / ("vibrel-rapport-" + stamp);
  const std::filesystem::path json_path = std::filesystem::path(stem).replace_extension("json");
  const std::filesystem::path pdf_path = std::filesystem::path(stem).replace_extension("pdf");
  const Result<void> json_written = write_replacing(json_path, std::as_bytes(std::span(json)));
  const Result<void> pdf_written = write_replacing(pdf_path, std::as_bytes(std::span(*pdf)));
  if (!json_written) return json_written.reason();
  if (!pdf_written) return pdf_written.reason();
  return json_path.string() + "\n" + pdf_path.string();
}

}  // namespace

void export_report(CommandContext& context, shell::Invocation& call) {
  shell::Args args(call);
  Params params = decode_params(args);
  std::string date = args.text("date");
  const std::string stamp = args.text("stamp");
  if (args.failed()) return call.reply.reject(args.failure());
  answer_text(call.reply, export_report_reply(*context.app, context.shell, std::move(params), std::move(date), stamp));
}

}  // namespace vibrel
