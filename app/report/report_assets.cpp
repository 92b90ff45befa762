/*
 * Exposes files embedded at build time through begin/end symbols, presumably supplied when the
 * program is linked, as string_views over their bytes. Each accessor spans the end − begin bytes
 * between one pair of symbols, and nothing is copied.
 */
#include "app/report/report_assets.hpp"

extern "C" {
extern const char vibrel_report_regular_ttf_begin[], vibrel_report_regular_ttf_end[];
extern const char vibrel_report_bold_ttf_begin[], vibrel_report_bold_ttf_end[];
extern const char vibrel_report_mono_ttf_begin[], vibrel_report_mono_ttf_end[];
extern const char vibrel_report_logo_png_begin[], vibrel_report_logo_png_end[];
}

namespace vibrel {

namespace {

// The view does not own the bytes; it points into the static arrays, which live for the whole
// program.
std::string_view between(const char* begin, const char* end) {
  return {begin, static_cast<std::string_view::size_type>(end - begin)};
}

}  // namespace

std::string_view space_grotesk_regular_ttf() {
  return between(vibrel_report_regular_ttf_begin, vibrel_report_regular_ttf_end);
}
std::string_view space_grotesk_bold_ttf() { return between(vibrel_report_bold_ttf_begin, vibrel_report_bold_ttf_end); }
std::string_view jetbrains_mono_regular_ttf() {
  return between(vibrel_report_mono_ttf_begin, vibrel_report_mono_ttf_end);
}
std::string_view report_logo_png() { return between(vibrel_report_logo_png_begin, vibrel_report_logo_png_end); }

}  // namespace vibrel
