/*
 * Checks the two milling searches through a test host: the searches' own refusals reach the reply
 * unchanged, updates keep answering while searches run on the search pool, and a search whose
 * caller has gone answers with the abandonment text. The asynchronous tests give each command a
 * reply that fulfils a promise and wait on its future with a long timeout, so a search that never
 * answers fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/host_test_support.hpp"

namespace vibrel {
namespace {

using namespace std::chrono_literals;
using testing::TestHost;

TEST(MillingCommands, RefusalsOfTheSearchPassThroughUnchanged) {
  TestHost host;
  for (const char* command : {"cut_plan", "cut_unison"}) {
    auto straight = host.call_with(command, nlohmann::json{{"params", nlohmann::json::object()}});
    EXPECT_EQ(straight.body.kind, shell::ReplyBody::Kind::Error);
    EXPECT_EQ(straight.body.data, "réservé aux vibrels courbes");
    auto invalid = host.call_with(
        command, nlohmann::json{{"params", {{"form", "Arc"}, {"shape", "Triangle"}, {"tri", {1.0, 1.0, 5.0}}}}});
    EXPECT_EQ(invalid.body.data, "section invalide");
    // With no `params` key the record fails to decode, so the reply is rejected before anything is
    // queued.
    auto missing = host.call_with(command, nlohmann::json::object());
    EXPECT_EQ(missing.body.data, std::string("command ") + command + " missing required key params");
  }
}

TEST(MillingCommands, UpdateKeepsAnsweringWhileSearchesRun) {
  TestHost host;
  nlohmann::json arc{{"form", "Arc"}, {"fe_elements", 16}, {"modes", 4}};
  std::vector<std::future<shell::ReplyBody>> searches;
  for (const char* command : {"cut_unison", "cut_plan"}) {
    auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
    searches.push_back(promise->get_future());
    // The promise is shared because the reply, with its callback, is copied into the search task
    // and answered from a pool thread.
    shell::Reply reply([promise](shell::ReplyBody b) { promise->set_value(std::move(b)); });
    host.application.on_command(host.shell,
                                shell::Invocation{command, nlohmann::json{{"params", arc}}, "main", reply});
  }
  // The searches run on the search pool: updates answer meanwhile.
  for (int i = 0; i < 8; ++i) {
    auto r = host.update(arc);
    EXPECT_TRUE(r.ok());
  }
  for (auto& s : searches) EXPECT_EQ(s.wait_for(120s), std::future_status::ready);
}

// A page that has gone away no longer occupies the search pool: its plans
// stop before their next solve, and the searches asked after them run.
TEST(MillingCommands, SearchesOfAGoneCallerStopAndLetOthersRun) {
  TestHost host;
  nlohmann::json arc{{"form", "Arc"}, {"fe_elements", 16}, {"modes", 4}};
  std::vector<std::future<shell::ReplyBody>> gone;
  for (int i = 0; i < 16; ++i) {
    auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
    gone.push_back(promise->get_future());
    shell::Reply reply([promise](shell::ReplyBody b) { promise->set_value(std::move(b)); });
    // Marked gone before the call, so every one of the sixteen plans must end with the abandonment
    // text.
    reply.caller_gone()->store(true);
    host.application.on_command(host.shell, shell::Invocation{"cut_plan", nlohmann::json{{"params", arc}}, "main", reply});
  }
  // Asked after the sixteen plans; a normal answer here shows that the abandoned plans did not
  // keep the pool busy.
  auto kept = host.call_with("cut_unison", nlohmann::json{{"params", arc}});
  EXPECT_NE(kept.body.data, "recherche abandonnée");
  for (auto& g : gone) {
    ASSERT_EQ(g.wait_for(60s), std::future_status::ready);
    const shell::ReplyBody body = g.get();
    EXPECT_EQ(body.kind, shell::ReplyBody::Kind::Error);
    EXPECT_EQ(body.data, "recherche abandonnée");
  }
}

}  // namespace
}  // namespace vibrel
