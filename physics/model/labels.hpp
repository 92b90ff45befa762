#pragma once
// Names of straight-beam modes, as tables show them and as `excluded` lists them.
#include <cstddef>
#include <string>

#include "physics/model/params.hpp"

namespace vibrel {

// Table label of straight-beam mode k + 1 (k from 0): "EL1", "EE3", ...
std::string mode_label(Fixation f, std::size_t k);

// Whether straight-beam mode n (from 1) of axis a + 1 counts in the
// calculations: `p.excluded` does not hold its label "EL1 · axe 2".
bool keep_mode(const Params& p, std::size_t n, std::size_t a);

}  // namespace vibrel
