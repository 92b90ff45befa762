#pragma once
// One element of a wire whose section a change (a milling cut) replaces: its
// index among the wire's elements and its new section.
#include <cstddef>
#include <utility>

#include "physics/fem/fe_model.hpp"

namespace vibrel {

using ChangedElement = std::pair<std::size_t, ElementSection>;

}  // namespace vibrel
