// The host run by a person (`typecask-host -`): commands come as they are typed, and an HTTP
// request in flight holds up none of them; only `wait` lets requests finish first, and `quit`
// cancels them.
#include <gtest/gtest.h>

#include <thread>

#include "support/host_run.h"
#include "support/maker_site.h"

namespace {

using namespace testing_support;
using Reply = LocalHttpServer::Reply;

// Past the welcome's flush, so a failed manual check shows its message at once.
constexpr char kCheckNow[] =
    "option today 2025-03-07\nstart\nwait 30\n"
    "menu \"About Tessery Plugins\" \"Typecask...\"\n"
    "click \"About Typecask\" \"Check for updates\"\n";

TEST(HostInteractive, OnlyWaitLetsARequestInFlightFinish) {
  const struct {
    const char* name;
    std::string commands;  // after the check has started
    bool answered;         // the answer reached the plug-in, which showed the update dialog
  } cases[] = {
      {"quit at once", "quit\n", false},
      {"another command, then quit", "documents\nquit\n", false},
      {"wait", "wait 1\nclick \"Update Typecask\" \"Not Now\"\nquit\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakerSite site;
    // The answer is held until the test lets it go: a host that ends while it is held did not
    // wait for it. Whether `quit` comes before or after the request is sent is the threads' race.
    site.server.route(kVersionTarget, Reply::answerWhenReleased(200, "26"));
    std::thread releaser;
    if (c.answered)
      releaser = std::thread([&site] {
        if (site.server.waitForRequest(kVersionTarget)) site.server.release();
      });
    HostRun run;
    run.interactive = true;
    run.script = kCheckNow + c.commands;
    run.environment = {"TYPECASK_MAKER_WEBSITE=" + site.server.baseUrl()};
    run.timeout = std::chrono::seconds(60);
    const auto result = runHost(run);
    if (releaser.joinable()) releaser.join();
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_LE(site.versionRequests(), 1);
    if (c.answered) {
      EXPECT_EQ(site.versionRequests(), 1);
    }
    EXPECT_EQ(result.has("dialog: Update Typecask"), c.answered) << result.output;
  }
}

}  // namespace
