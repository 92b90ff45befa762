/*
 * Reads typed values out of a command's arguments. Each reader goes through find, which either
 * yields the key's JSON value or records a refusal in outcome_. Once a refusal is stored, find
 * returns null at once, so later reads give default values and the first refusal stays. Args holds
 * only a reference to the Invocation, which must outlive it.
 */
#include "shell/args.hpp"

#include "base/json_value_text.hpp"
#include "shell/refusals.hpp"

namespace vibrel::shell {

Args::Args(const Invocation& call) : call_(call) {}

const nlohmann::json* Args::find(const char* key) {
  if (failed()) return nullptr;
  // A bytes payload has no keys, so the refusal names the key that was asked for.
  if (std::holds_alternative<RawBytes>(call_.args)) {
    outcome_ = Failure{bytes_payload_text(call_.command, key)};
    return nullptr;
  }
  const auto& object = std::get<nlohmann::json>(call_.args);
  // A body that is not an object, such as [1,2], is refused as a missing key rather than as a
  // wrong type.
  if (object.is_object()) {
    if (auto it = object.find(key); it != object.end()) return &*it;
  }
  outcome_ = Failure{missing_key_text(call_.command, key)};
  return nullptr;
}

void Args::refuse(const char* key, const std::string& reason) {
  outcome_ = Failure{invalid_args_text(key, call_.command, reason)};
}

std::string Args::text(const char* key) {
  const nlohmann::json* v = find(key);
  if (!v) return {};
  if (!v->is_string()) {
    refuse(key, "invalid type: " + json_value_text(*v) + ", expected a string");
    return {};
  }
  return v->get<std::string>();
}

bool Args::boolean(const char* key) {
  const nlohmann::json* v = find(key);
  if (!v) return false;
  if (!v->is_boolean()) {
    refuse(key, "invalid type: " + json_value_text(*v) + ", expected a boolean");
    return false;
  }
  return v->get<bool>();
}

std::vector<std::uint64_t> Args::ids(const char* key) {
  const nlohmann::json* v = find(key);
  if (!v) return {};
  if (!v->is_array()) {
    refuse(key, "invalid type: " + json_value_text(*v) + ", expected a sequence");
    return {};
  }
  // On any bad element the whole read returns empty, never a partial list.
  std::vector<std::uint64_t> out;
  out.reserve(v->size());
  for (const auto& e : *v) {
    if (!e.is_number_integer()) {
      refuse(key, "invalid type: " + json_value_text(e) + ", expected u64");
      return {};
    }
    // A negative signed integer is refused as a value, not a type. For example, -1 gives invalid
    // value, while 1.5 was already refused as invalid type above; the largest u64 takes the
    // unsigned path and passes.
    if (!e.is_number_unsigned() && e.get<std::int64_t>() < 0) {
      refuse(key, "invalid value: " + json_value_text(e) + ", expected u64");
      return {};
    }
    out.push_back(e.get<std::uint64_t>());
  }
  return out;
}

}  // namespace vibrel::shell
