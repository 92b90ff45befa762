#pragma once
// The sections of a milled wire, element by element. A round cutter of the
// set diameter, sunk to the set depth, runs along the wire over the pass
// length; each element is cut into 16 slices whose remaining sections are
// averaged into one element section: the second-moment tensor is the inverse
// of the mean of the slices' inverse tensors (compliances in series), the
// torsion constant the harmonic mean, area and polar moment the arithmetic
// means. Lengths in millimetres.
#include "physics/fem/fe_model.hpp"
#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace vibrel {

inline constexpr std::size_t kSlicesPerElement = 16;

// The element section of an uncut section: its area, i1, i2, theta1, j and ip.
ElementSection uncut_element_section(const SectionProps& props);

// cutter_depth_mm at the middle of each slice of element e, slice 0 first;
// dx is the element length in mm.
std::array<double, kSlicesPerElement> cut_depth_profile(const Params& p, double dx, std::size_t e);

// The section of element e of a wire cut as `p` says (cut settings and
// section angle); `uncut` unchanged when the cutter does not reach it.
ElementSection milled_element_section(const Params& p, double dx, const ElementSection& uncut,
                                      const Outline& polygon, const SectionProps& props,
                                      std::size_t e);

// milled_element_section of elements 0 … n − 1.
std::vector<ElementSection> milled_sections(const Params& p, double dx, const ElementSection& uncut,
                                            const Outline& polygon, const SectionProps& props,
                                            std::size_t n);

// The elements whose section differs from `uncut` in any value (NaN differs),
// ascending, from the list that milled_sections returned.
std::vector<std::pair<std::size_t, ElementSection>> changed_elements(
    std::vector<ElementSection> sections, const ElementSection& uncut);

}  // namespace vibrel
