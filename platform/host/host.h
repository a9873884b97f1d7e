// The stand-in host application: it loads plug-in modules, offers its suites through the basic
// suite, runs the main-thread event loop on its clock, and keeps the desktop, menus, notifiers
// and preferences. One Host is current at a time; the suites' C functions reach it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clock.h"
#include "desktop.h"
#include "documents.h"
#include "fonts.h"
#include "host_dialogs.h"
#include "host_prefs.h"
#include "menus.h"
#include "sdk/sp_basic.h"
#include "suite_registry.h"
#include "transcript.h"

namespace host {

struct Module {
  int id = 0;
  std::string path;  // the file, or the name of a module linked into this program
  std::string name;  // what the plug-in calls itself (Platform Plugin Suite)
  void* library = nullptr;
  SPPluginMainProc entry = nullptr;
  bool started = false;
};

class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  // The host whose suites are running; there is always one while a Host exists.
  static Host& current();

  // ---- Settings (script `option`s) ----
  int versionMajor = 29;
  std::filesystem::path pluginsFolder;  // empty: the folder `plugins` beside the program
  bool openUrls = false;                // hand addresses to xdg-open as well
  bool traceSuites = false;             // print every suite acquisition and release
  bool echoComments = false;            // print a script's comments and blank lines
  std::chrono::milliseconds asyncLimit{15000};
  uint32_t modifiers = 0;
  bool darkInterface = false;  // the interface's brightness, chosen before start
  double scaleFactor = 1.0;    // 1, 1.5, 2, 3 or 4, chosen before start
  // Seconds the host's own start takes between the plug-ins' start-up and its
  // "AI Application Started Notifier"; the clock runs meanwhile.
  double startDelay = 0.0;

  // ---- Parts ----
  Transcript transcript;
  Clock clock;
  AsyncQueue async;
  HostPrefs prefs;
  SuiteRegistry suites;
  Desktop desktop{transcript};
  Menus menus{transcript};
  Documents documents;
  Fonts fonts;
  HostDialogs dialogs;

  // ---- Plug-ins ----
  bool loadModule(const std::filesystem::path& file, std::string& error);
  // A module linked into this program (tests).
  void addLinkedModule(const std::string& name, SPPluginMainProc entry);
  // Loads the plug-ins folder unless modules were added, sends the start-up messages and
  // then "AI Application Started Notifier".
  bool start(std::string& error);
  // "AI Application Shutdown Notifier", the shut-down messages, then unloads; modules go in
  // the reverse of their load order.
  void quit();
  bool running() const { return running_; }
  const std::vector<Module>& modules() const { return modules_; }
  void nameModule(int id, const std::string& name);
  // The module whose message is being handled (0 outside messages).
  int currentModule() const { return currentModule_; }
  // Runs `work` as if inside a message to module `id`, so that what it asks of the suites
  // belongs to that module (in-process tests call the kit this way).
  void runAsModule(int id, const std::function<void()>& work);

  SPErr send(int module, const char* caller, const char* selector, uint64_t handle = 0,
             const std::string& detail = std::string());
  SPBasicSuite* basicSuite();

  // ---- Notifiers ----
  uint64_t subscribe(const std::string& name);
  void unsubscribe(uint64_t subscription);
  void notify(const std::string& name);
  static bool knowsNotifier(const std::string& name);

  // ---- Event loop ----
  // Delivers work finished on other threads; with `waitForAll`, first lets work in flight
  // finish (bounded by `asyncLimit`).
  void deliverFinishedWork(bool waitForAll);
  // Advances the clock, running timers and scheduled calls in order; with `letWorkFinish`,
  // work in flight finishes first (else only work already finished is delivered).
  void wait(double seconds, bool letWorkFinish = true);
  // Shows a modal window until it is ended; the driver runs the user's actions meanwhile.
  int32_t runModal(uint64_t window);
  std::function<void(uint64_t window)> modalDriver;

  // ---- Places ----
  // The host's per-user folder for code 1060, created on demand (each folder made on the way the
  // user's alone), with a trailing separator. Empty where that folder is not on the user's own
  // path, or others may change what a folder on the way holds (files/own_path.h), which a line
  // on the transcript says once.
  std::string hostFolder(int code);
  void openURL(const std::string& url);

  // XDG base folders with their defaults under HOME.
  static std::filesystem::path configHome();
  static std::filesystem::path cacheHome();
  static std::filesystem::path dataHome();

 private:
  Module* module(int id);
  std::string describeModule(const Module& module) const;
  void unload(Module& module);
  // In the reverse of the load order.
  void unloadAll();

  std::vector<Module> modules_;
  int nextModule_ = 1;
  int currentModule_ = 0;
  bool running_ = false;
  struct Subscription {
    uint64_t id;
    std::string name;
    int owner;
  };
  std::vector<Subscription> subscriptions_;
  uint64_t nextSubscription_ = 1;
  Host* previous_ = nullptr;
  bool temporaryRefusalTold_ = false;
};

// Registers the platform suites (platform_suites.cc).
void registerPlatformSuites(SuiteRegistry& registry);
// Registers the suites of documents, text, fonts, strings, paths and the host's alerts
// (document_suites.cc).
void registerDocumentSuites(SuiteRegistry& registry);

}  // namespace host
