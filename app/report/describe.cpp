// The French words of the report's summary: the form of the centre line and
// the section, each as a name and its dimensions.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/report/report.hpp"

namespace vibrel {

namespace {

std::string mm(double v) { return fmt::format("{:.3f} mm", v); }

}  // namespace

// Returns the form's French name and its dimensions. Centre-line lengths use two decimals, unlike
// the three of the section helper mm. An enum value not listed falls through to a pair of empty
// strings.
std::pair<std::string, std::string> describe_form(const Params& p) {
  switch (p.form) {
    case Form::Straight:
      return {"droit", fmt::format("longueur libre {:.2f} mm", p.length_mm)};
    case Form::Arc:
      return {"arc de cercle", fmt::format("rayon {:.2f} mm, angle {:.1f}°", p.arc_radius_mm, p.arc_angle_deg)};
    case Form::Spiral:
      return {"spirale d'Archimède", fmt::format("rayon de départ {:.2f} mm, pas {:.3f} mm, {:.2f} tours",
                                                 p.spiral_r0_mm, p.spiral_pitch_mm, p.spiral_turns)};
    case Form::Helix:
      return {"hélice", fmt::format("rayon {:.2f} mm, pas {:.3f} mm, {:.2f} tours", p.helix_radius_mm,
                                    p.helix_pitch_mm, p.helix_turns)};
    // An imported line is named by where it came from and how many points it holds.
    case Form::Imported: {
      // A scale of exactly 1 (within rounding of the slider) is the drawing as it is.
      const std::string scale =
          std::abs(p.import_scale - 1) > 1e-9 ? fmt::format(", à l'échelle {:.4f} du dessin", p.import_scale) : "";
      // For example, a drawing of 120 points scaled by 0.5 ends "(120 points), à l'échelle 0.5000
      // du dessin"; at scale 1 the suffix is empty.
      return {"importée", fmt::format("{} ({} points){}", p.imported_from, p.imported.size(), scale)};
    }
  }
  return {};
}

// Gives one string per pair of opposite faces, three in all. Each states the pair's angle and the
// distances of its two faces, with the "+" face first.
std::vector<std::string> describe_hex_pairs(const Params& p) {
  std::vector<std::string> pairs;
  for (std::size_t k = 0; k < 3; ++k) {
    // The opposite face's distance carries a true minus sign (U+2212).
    pairs.push_back(fmt::format("paire {} : {:.1f}°, +{} / \u2212{}", k + 1, p.hex_angles_deg[k],
                                mm(p.hex_d_plus[k]), mm(p.hex_d_minus[k])));
  }
  return pairs;
}

std::pair<std::string, std::string> describe_section(const Params& p) {
  switch (p.shape) {
    case Shape::Rectangle:
      return {"rectangle", fmt::format("{} selon x × {} selon y", mm(p.rect[0]), mm(p.rect[1]))};
    case Shape::Round:
      return {"fil rond", "diamètre " + mm(p.round_d)};
    case Shape::RoundFlat:
      return {"rond à méplat", fmt::format("diamètre {}, méplat à {} de la surface", mm(p.round_d), mm(p.flat_depth))};
    case Shape::Ellipse:
      return {"ovale", fmt::format("demi-axes {} et {}", mm(p.ellipse[0]), mm(p.ellipse[1]))};
    case Shape::Stadium:
      return {"oblong", fmt::format("largeur {}, hauteur {}", mm(p.stadium[0]), mm(p.stadium[1]))};
    case Shape::Regular:
      return {"polygone régulier", fmt::format("{} côtés, {} entre plats", p.regular_n, mm(p.regular_af))};
    case Shape::Trapezoid:
      return {"trapèze", fmt::format("base {}, haut {}, hauteur {}", mm(p.trapezoid[0]), mm(p.trapezoid[1]),
                                     mm(p.trapezoid[2]))};
    case Shape::Triangle:
      return {"triangle", fmt::format("côtés {}, {}, {}", mm(p.tri[0]), mm(p.tri[1]), mm(p.tri[2]))};
    case Shape::Hexagon:
      // The three pair descriptions are joined into one line, separated by " ; ".
      return {"hexagone quelconque", fmt::format("{}", fmt::join(describe_hex_pairs(p), " ; "))};
    case Shape::Imported:
      return {"importée", fmt::format("{} ({} points)", p.section_from, p.section_pts.size())};
  }
  return {};
}

// Returns the largest absolute component at index `axis` over both lists together. It is 0 when
// both lists are empty, and never negative.
double max_axis_displacement(const std::vector<Triple>& lo, const std::vector<Triple>& hi, std::size_t axis) {
  double peak = 0;
  for (const auto* list : {&lo, &hi}) {
    for (const Triple& v : *list) {
      // std::max keeps the running value when the candidate is NaN.
      peak = std::max(peak, std::abs(v[axis]));
    }
  }
  return peak;
}

}  // namespace vibrel
