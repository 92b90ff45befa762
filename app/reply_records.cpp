#include "app/reply_records.hpp"

namespace vibrel {

void write_material(JsonWriter& w, std::string_view name, const Fields& f) {
  w.begin_object().key("name").string(name);
  w.key("e").number(f.e).key("rho").number(f.rho).key("nu").number(f.nu).key("alpha").number(f.alpha);
  w.key("c").number(f.c).key("k").number(f.k).key("eta").number(f.eta).end_object();
}

void write_points(JsonWriter& w, const std::vector<Point2>& points) {
  w.begin_array();
  for (const Point2& p : points) w.point(p[0], p[1]);
  w.end_array();
}

}  // namespace vibrel
