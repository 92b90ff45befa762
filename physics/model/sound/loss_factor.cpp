#include "physics/model/sound/loss_factor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vibrel {

namespace {

constexpr double kRoomTemperature = 293;  // K

double thermoelastic(double area_mm2, const Fields& m, double freq_hz, double i_m4) {
  const double diffusivity = m.k / (m.rho * m.c);
  const double strength = m.e * m.alpha * m.alpha * kRoomTemperature / (m.rho * m.c);
  const double h = std::sqrt(12 * i_m4 / (area_mm2 * 1e-6));
  const double xi = h * std::sqrt(2 * std::numbers::pi * freq_hz / (2 * diffusivity));
  double factor;
  if (xi < 0.001) {
    factor = xi * xi / 5;  // small-xi limit; the closed form cancels to noise here
  } else {
    // (sinh xi + sin xi) / (cosh xi + cos xi), rewritten with e^-xi so that it
    // stays finite for every xi.
    const double t = std::exp(-xi);
    const double r = (1 - t * t + 2 * t * std::sin(xi)) / (1 + t * t + 2 * t * std::cos(xi));
    factor = 6 / (xi * xi) - 6 / (xi * xi * xi) * r;
  }
  return strength * factor;
}

double air(const Outline& outline, double area_mm2, double rho, double freq_hz, double dir_rad) {
  // Width across the motion: extent along (-sin phi, cos phi).
  const double c = std::cos(dir_rad), s = std::sin(dir_rad);
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const Point2& p : outline) {
    const double q = p[1] * c - p[0] * s;
    if (std::isnan(q)) continue;
    lo = std::min(lo, q);
    hi = std::max(hi, q);
  }
  const double w = (hi - lo) * 0.001;
  if (!(w > 0)) return 0;
  // Oscillatory Reynolds number 2 pi rho_air f w^2 / (4 mu_air), air at 20 C:
  // rho_air 1.204 kg/m^3, mu_air 1.81e-5 Pa s.
  const double b = 7.564955109844221 * freq_hz * w * w / 7.24e-5;
  const double cb = 2.8284271247461903 / std::sqrt(b);
  const double air_mass = 0.9456193887305276 * w * w;  // pi/4 rho_air w^2 per metre
  const double wire_mass = area_mm2 * 1e-6 * rho;
  return (2 / b + cb) * air_mass / (air_mass * (cb + 1) + wire_mass);
}

}  // namespace

double loss_factor(double eta_override, const Outline& outline, double area_mm2,
                   const Fields& material, double freq_hz, double dir_rad, double i_m4,
                   double eta_heel) {
  const double eta_mat = eta_override > 0 ? eta_override : material.eta;
  const double eta_ted = thermoelastic(area_mm2, material, freq_hz, i_m4);
  const double eta_air = air(outline, area_mm2, material.rho, freq_hz, dir_rad);
  return eta_heel + (eta_air + (eta_ted + eta_mat));
}

double decay_time(double freq_hz, double eta) { return 1 / (std::numbers::pi * freq_hz * std::max(eta, 1e-12)); }

}  // namespace vibrel
