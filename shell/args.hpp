#pragma once
// Decodes a command's arguments key by key, in the order the command reads
// them. The first failure is kept and every later read is skipped, so a body
// checks `failed()` once and rejects the call with `failure()`.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/invocation.hpp"

namespace vibrel::shell {

class Args {
 public:
  Args(const Invocation& call);

  std::string text(const char* key);
  bool boolean(const char* key);
  std::vector<std::uint64_t> ids(const char* key);

  // A value of the application's own type: `decode` returns the value or the
  // decoder's message.
  template <class T>
  T custom(const char* key, const std::function<Result<T>(const nlohmann::json&)>& decode) {
    const nlohmann::json* v = find(key);
    if (!v) return T{};
    Result<T> out = decode(*v);
    if (out) return std::move(*out);
    refuse(key, out.error());
    return T{};
  }

  bool failed() const { return !outcome_; }
  // The first refusal, once `failed()`.
  const Failure& failure() const { return outcome_.reason(); }

 private:
  const nlohmann::json* find(const char* key);
  void refuse(const char* key, const std::string& reason);

  const Invocation& call_;
  Result<void> outcome_;
};

}  // namespace vibrel::shell
