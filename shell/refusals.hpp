#pragma once
// The shell's own texts for a call whose arguments cannot be decoded or whose
// name is unknown. They are English on purpose: the page shows them as they
// stand, and tests compare them byte for byte.

#include <string>
#include <string_view>

namespace vibrel::shell {

std::string missing_key_text(std::string_view command, std::string_view key);
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
std::string bytes_payload_text(std::string_view command, std::string_view key);
std::string not_found_text(std::string_view command);
// A window operation on a label that names no window.
std::string window_not_found_text(std::string_view label);

}  // namespace vibrel::shell
