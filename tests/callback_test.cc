/*
 * Tests a callback that binds a member function to a target object. invoke() runs the action if it
 * is set, otherwise altAction, otherwise nothing, and it also does nothing when the target is
 * null. clone() gives a copy that later changes to the original do not reach. The plugin keeps its
 * own clone of each menu-update callback and drops the earlier one when a new one is set. An
 * exception that escapes a handler stops only that message: PluginMain returns kSPUnhandledError.
 */
#include "hdi/core/callback.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hdi/core/plugin.h"
#include "support/linked_host.h"

namespace {

struct Target {
  void first() { calls += "first;"; }
  void second() { calls += "second;"; }
  std::string calls;
};

using Bound = hdi::core::__Callback<Target>;

TEST(Callback, InvokesTheActionOrElseTheAlternative) {
  Target target;
  Bound callback(&target, &Target::first);
  callback.invoke();
  callback.altAction = &Target::second;
  callback.invoke();  // the action still wins
  // Clearing the action is what lets altAction run. The four invokes trace to first, first, second
  // and then nothing.
  callback.action = nullptr;
  callback.invoke();
  callback.altAction = nullptr;
  callback.invoke();  // neither: nothing
  EXPECT_EQ(target.calls, "first;first;second;");

  Bound noTarget(nullptr, &Target::first);
  noTarget.invoke();  // must not crash
}

TEST(Callback, CloneIsAnIndependentCopy) {
  Target target;
  Bound callback(&target, &Target::first);
  // The clone is taken before the action changes, so the copy still calls first.
  std::unique_ptr<hdi::core::Callback> copy(callback.clone());
  callback.action = &Target::second;
  copy->invoke();
  EXPECT_EQ(target.calls, "first;");
}

TEST(Callback, TheFrameworkKeepsItsOwnCloneAndReplacesTheOldOne) {
  Target target;
  hdi::core::Plugin plugin;
  {
    Bound temporary(&target, &Target::first);
    plugin.setMenuUpdateCallback(temporary);
  }  // the caller's callback is gone; the framework's clone lives on
  // Setting the callback again replaces the stored clone. If both clones ran, the calls would read
  // "first;second;".
  plugin.setMenuUpdateCallback(Bound(&target, &Target::second));
  SPEventMessage message{{nullptr}, 0, ""};
  plugin.handleMessage(kCallerAIMenu, kSelectorAIUpdateMenuItem, &message);
  EXPECT_EQ(target.calls, "second;");
}

struct Thrower {
  void fail() { throw std::runtime_error("not handled"); }
};

TEST(EntryPoint, AnErrorAHandlerLetsPassEndsTheMessageNotTheHost) {
  testing_support::LinkedHost app({.home = testing_support::HostHome::Temporary});
  Thrower thrower;
  hdi::core::Plugin::current()->setMenuUpdateCallback(
      hdi::core::__Callback<Thrower>(&thrower, &Thrower::fail));
  SPEventMessage message{{app.host().basicSuite()}, 0, ""};
  // Thrower::fail throws through PluginMain. The expected result shows that the error became a
  // return code and did not end the test process.
  EXPECT_EQ(PluginMain(kCallerAIMenu, kSelectorAIUpdateMenuItem, &message), kSPUnhandledError);
}

}  // namespace
