#include "physics/model/milling/unison_depth.hpp"

#include <optional>

#include <fmt/format.h>

#include "physics/model/milling/doublet_gap.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/gap_search.hpp"
#include "physics/model/milling/quarter_width.hpp"
#include "physics/section/section_polygon.hpp"

namespace vibrel {

Result<UnisonCut> unison_depth(const Params& params, SolveTally* tally) {
  using Out = Result<UnisonCut>;
  if (params.form == Form::Straight) return Out::failure("réservé aux vibrels courbes");
  const auto outline = section_polygon(params);
  if (!outline) return Out::failure("section invalide");
  const Result<Doublet> doublet = find_doublet(params, tally);
  if (!doublet) return Out::failure(doublet.error());

  const double depth_max = quarter_width(*outline, cutting_angle_rad(params));
  const GapAt gap_at = [&](double depth) { return gap_at_depth(params, *doublet, depth, tally); };
  const Result<double> gap0 = gap_at(0);
  if (!gap0) return Out::failure(gap0.error());
  if (*gap0 < kUnisonGapHz) return UnisonCut{0, *gap0};
  // A cutter without diameter reaches no slice: every trial would be the
  // uncut wire, and the search would wrongly blame the side or the place.
  if (!(params.cut_diameter_mm > 0)) return Out::failure(kNoCutterDiameter);

  const Result<GapSample> best = search_gap(depth_max, *gap0, gap_at);
  if (!best) return Out::failure(best.error());
  // Unison is always worth the cut, even from a start gap within 0.01 Hz of it.
  const bool unison = best->gap_hz < kUnisonGapHz;
  const bool narrows = best->gap_hz < *gap0 - kWorthwhileNarrowingHz;
  if (!(best->x > 0) || !(unison || narrows)) {
    return Out::failure(fmt::format(
        "fraiser de ce côté et à cet endroit éloigne les deux EL{} au lieu de les rapprocher : "
        "changer la position ou l'angle",
        milling_rank(params)));
  }
  return UnisonCut{best->x, best->gap_hz};
}

}  // namespace vibrel
