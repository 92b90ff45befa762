// libFuzzer target: any bytes through the STEP reader and the wire-curve
// import, then the proposals and the join and resampling that the import
// dialog would run on what came out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "physics/step/centre_line_proposals.hpp"
#include "physics/step/curve_joining.hpp"
#include "physics/step/wire_curves.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vibrel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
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
