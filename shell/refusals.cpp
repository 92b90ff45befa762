/*
 * Formats the fixed refusal texts with fmt, each function placing its arguments in one sentence;
 * invalid_args_text takes the key before the command, unlike missing_key_text and
 * bytes_payload_text.
 */
#include "shell/refusals.hpp"

#include <fmt/format.h>

namespace vibrel::shell {

std::string missing_key_text(std::string_view command, std::string_view key) {
  return fmt::format("command {} missing required key {}", command, key);
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key);
}

std::string not_found_text(std::string_view command) { return fmt::format("Command {} not found", command); }

std::string window_not_found_text(std::string_view label) { return fmt::format("window not found: {}", label); }

}  // namespace vibrel::shell
