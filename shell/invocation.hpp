#pragma once
// A command as the page sent it: its name, its arguments (a JSON object, or
// raw bytes when the page posted a binary body), the calling window and the
// reply channel.

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

#include "shell/reply.hpp"

namespace vibrel::shell {

struct RawBytes {
  std::string data;
};

using CommandArgs = std::variant<nlohmann::json, RawBytes>;

struct Invocation {
  std::string command;
  CommandArgs args;
  std::string window;  // label of the calling window
  Reply reply;
};

}  // namespace vibrel::shell
