#pragma once
// The files the report embeds at build time: the page's three TrueType fonts
// and the maker's logo drawn dark for white paper.

#include <string_view>

namespace vibrel {

std::string_view space_grotesk_regular_ttf();
std::string_view space_grotesk_bold_ttf();
std::string_view jetbrains_mono_regular_ttf();
std::string_view report_logo_png();

}  // namespace vibrel
