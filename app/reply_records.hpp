#pragma once
// Writers of the small records that several replies share. Every key of a
// record is always written, in its order.

#include <string_view>
#include <vector>

#include "app/json_writer.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// `name`, then the seven constants e, rho, nu, alpha, c, k, eta.
void write_material(JsonWriter& w, std::string_view name, const Fields& f);

// A list of [x, y] points.
void write_points(JsonWriter& w, const std::vector<Point2>& points);

}  // namespace vibrel
