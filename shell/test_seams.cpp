/*
 * Test-build hooks. `ScriptedDialogs` queues scripted file-dialog answers under a mutex, and each
 * `next` consumes one of them. `scripted_updater` builds an `Updater` from a JSON script.
 */
#include "shell/test_seams.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vibrel::shell {

Result<void, HttpRefusal> ScriptedDialogs::add(std::string_view body) {
  // Parsing without exceptions turns invalid JSON into a discarded value, which is not an array
  // and so is refused with 400.
  auto list = nlohmann::json::parse(body, nullptr, false);
  if (!list.is_array()) return HttpRefusal{400, "tableau JSON attendu"};
  std::lock_guard lock(mutex_);
  for (const auto& item : list) {
    if (item.is_string()) {
      answers_.emplace_back(std::filesystem::path(item.get<std::string>()));
    } else {
      // Any non-text item, whether null, a number or an object, queues a cancel.
      answers_.emplace_back(std::nullopt);
    }
  }
  return {};
}

std::optional<std::optional<std::filesystem::path>> ScriptedDialogs::next() {
  std::lock_guard lock(mutex_);
  // The outer nullopt means nothing is queued; an inner nullopt is a queued cancel.
  if (answers_.empty()) return std::nullopt;
  auto answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

Result<std::shared_ptr<Updater>, HttpRefusal> scripted_updater(std::string_view body,
                                                               const std::string& current_version) {
  auto script = nlohmann::json::parse(body, nullptr, false);
  if (!script.is_object()) return HttpRefusal{400, "objet JSON attendu"};
  UpdaterSettings settings;
  std::string program;
  try {
    // `value` throws when a member is present with the wrong type, which becomes a 400 with the
    // library's text.
    settings.endpoints = script.value("endpoints", std::vector<std::string>{});
    settings.pubkey = script.value("pubkey", "");
    settings.trust.test_authority = script.value("authority", "");
    program = script.value("program", "");
  } catch (const nlohmann::json::exception& e) {
    return HttpRefusal{400, e.what()};
  }
  return std::make_shared<Updater>(settings, current_version, ProgramImage{program, {program}});
}

}  // namespace vibrel::shell
