#include "app/valid_utf8.hpp"

#include <glib.h>

namespace vibrel {

namespace {

// Calls `run` with each stretch between NUL bytes, and the NUL that ends it
// (false for the last): glib treats a NUL as the end of the text, where UTF-8
// has a character like any other.
template <class Run>
void for_each_run(std::string_view bytes, Run&& run) {
  for (;;) {
    const std::size_t nul = bytes.find('\0');
    if (!run(bytes.substr(0, nul), nul != std::string_view::npos)) return;
    if (nul == std::string_view::npos) return;
    bytes.remove_prefix(nul + 1);
  }
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  bool valid = true;
  for_each_run(bytes, [&](std::string_view run, bool) {
    valid = g_utf8_validate_len(run.data(), run.size(), nullptr);
    return valid;
  });
  return valid;
}

std::string valid_utf8(std::string bytes) {
  if (is_valid_utf8(bytes)) return bytes;
  std::string out;
  for_each_run(bytes, [&](std::string_view run, bool nul) {
    gchar* valid = g_utf8_make_valid(run.data(), static_cast<gssize>(run.size()));
    out += valid;
    g_free(valid);
    if (nul) out += '\0';
    return true;
  });
  return out;
}

}  // namespace vibrel
