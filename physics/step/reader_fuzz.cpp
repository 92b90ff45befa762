// libFuzzer target: any bytes through the STEP reader, the wire-curve import
// and the solid-of-revolution import, then what the import dialog would run
// on what came out: the proposals, the join and resampling of curves, the
// centre lines and sections of usable bodies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "physics/step/centre_line_proposals.hpp"
#include "physics/step/curve_joining.hpp"
#include "physics/step/solid/revolution_solid.hpp"
#include "physics/step/wire_curves.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vibrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto bodies = import_revolution_solid(text)) {
    for (const RevolutionCandidate& body : *bodies) {
      if (!revolution_is_usable(body)) continue;
      (void)revolution_centre_line(body, false, 0.5);
      (void)revolution_centre_line(body, true, 0.5);
    }
  }
  const auto curves = import_wire_curves(text);
  if (!curves) return 0;
  const auto proposals = propose_centre_lines(*curves);
  if (!proposals) return 0;
  for (const CentreLineProposal& p : *proposals) {
    const auto joined = join_curves(*curves, p.ids);
    if (joined) (void)resample_polyline(*joined, 0.5);
  }
  return 0;
}
