#pragma once
// Which windows listen to which events, for a host's `listen` and `emit`: an
// event reaches only the windows whose page asked for it.

#include <set>
#include <string>
#include <utility>

namespace vibrel::shell {

class EventListeners {
 public:
  void add(const std::string& window, const std::string& event) { listening_.emplace(window, event); }
  bool listens(const std::string& window, const std::string& event) const {
    return listening_.contains({window, event});
  }
  // A window that is gone listens to nothing, should its label come back.
  void forget(const std::string& window) {
    std::erase_if(listening_, [&window](const auto& entry) { return entry.first == window; });
  }

 private:
  std::set<std::pair<std::string, std::string>> listening_;  // window label, event
};

}  // namespace vibrel::shell
