/*
 * Runs the plug-in host: it loads plug-in modules, starts and stops them, routes messages to their
 * entry points and hands them the basic suite for acquiring registered suites. One Host at a time
 * is current: the constructor makes itself current and the destructor restores the previous one,
 * so the C callbacks in the basic suite reach it through Host::current. While a plug-in's entry
 * point runs, currentModule_ holds its id, which is what makes the subscriptions it creates belong
 * to it. Unloading a module removes its timers, desktop objects, menus and subscriptions.
 */
#include "host.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "files/own_path.h"

// The process environment, passed on to spawned programs.
extern char** environ;

namespace host {
namespace {

// Set by each Host's constructor and restored by its destructor; Host::current dereferences it
// without a check.
Host* theCurrentHost = nullptr;

// A null name is treated as empty. With tracing on, the registry's latest log line is copied into
// the transcript.
SPErr acquireSuite(const char* name, int32_t version, const void** suite) {
  Host& host = Host::current();
  const SPErr error = host.suites.acquire(name ? name : "", version, suite);
  if (host.traceSuites) host.transcript.line("suite", host.suites.log().back());
  return error;
}

SPErr releaseSuite(const char* name, int32_t version) {
  Host& host = Host::current();
  const SPErr error = host.suites.release(name ? name : "", version);
  if (host.traceSuites) host.transcript.line("suite", host.suites.log().back());
  return error;
}

SPBasicSuite theBasicSuite = {acquireSuite, releaseSuite};

// Only an absolute value of the variable is used. Otherwise the result is HOME plus the fallback,
// such as "/home/u/.config", or "/" plus the fallback when HOME is unset or empty.
std::filesystem::path xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/") / fallback;
}

// The "entry" of a property list text of "key: value" lines.
std::string entryName(const char* propertyList) {
  // The first line whose key is exactly "entry" wins: "entry:   main" gives "main", and "entry:"
  // gives empty text. A key with a space before the colon does not match.
  std::istringstream lines(propertyList);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || line.substr(0, colon) != "entry") continue;
    const auto value = line.find_first_not_of(' ', colon + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return {};
}

// The end of "… because WHY": the part on the way, and what kept it from being used.
std::string whyNotUsed(const files::OwnCheck& check) {
  const std::string part = "\"" + check.part + "\"";
  switch (check.outcome) {
    case files::OwnCheck::Outcome::NotOwn:
      return part + " belongs to another user.";
    case files::OwnCheck::Outcome::Shared:
      return "others may change what is in " + part + ".";
    default:
      // Any other outcome means the check failed with an errno; an empty part is reported as "it".
      return (check.part.empty() ? std::string("it") : part) +
             " could not be checked: " + std::strerror(check.error) + ".";
  }
}

// The only names that subscribe accepts.
const char* const kKnownNotifiers[] = {
    kAIApplicationStartedNotifier,      kAIApplicationShutdownNotifier,
    "AI Command Notifier: Before Save", "AI Command Notifier: Before Save As",
    "AI Document Changed Notifier",     "AI Document Closed Notifier",
};

}  // namespace

// previous_ keeps the host that was current before this one, so hosts nest.
Host::Host() : previous_(theCurrentHost) {
  theCurrentHost = this;
  // Preferences are read only where their folders belong to the user; notOwn names the part that
  // did not.
  prefs.loadOwn(configHome(), configHome() / "typecask-host" / "host-preferences");
  if (!prefs.notOwn().empty())
    transcript.line("warning", "The host's preferences are not read or kept in \"" +
                                   prefs.file().parent_path().string() + "\", because \"" +
                                   prefs.notOwn() + "\" belongs to another user.");
  // A desktop event goes to the module that owns the object, through the same send as any other
  // message.
  desktop.setEventSink([this](const Desktop::Object& object, const std::string& event) {
    send(object.owner, kCallerDesktop, kSelectorDesktopEvent, object.id, event);
  });
  registerPlatformSuites(suites);
  registerDocumentSuites(suites);
}

Host::~Host() {
  // Plug-ins still running are shut down first. unloadAll then covers the case where the host was
  // not running, and a second unload of a module finds its library already null.
  if (running_) quit();
  unloadAll();
  theCurrentHost = previous_;
}

Host& Host::current() {
  return *theCurrentHost;
}

std::filesystem::path Host::configHome() {
  return xdgFolder("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path Host::cacheHome() {
  return xdgFolder("XDG_CACHE_HOME", ".cache");
}
std::filesystem::path Host::dataHome() {
  return xdgFolder("XDG_DATA_HOME", ".local/share");
}

SPBasicSuite* Host::basicSuite() {
  return &theBasicSuite;
}

bool Host::loadModule(const std::filesystem::path& file, std::string& error) {
  // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here.
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = ::dlerror();
    error = "cannot load plug-in " + file.string() + ": " + (reason ? reason : "unknown error");
    return false;
  }
  const auto* propertyList = static_cast<const char*>(::dlsym(library, kSPPropertyListSymbol));
  const std::string entry = propertyList ? entryName(propertyList) : std::string();
  // The entry point is looked up by the name the property list gives.
  void* symbol = entry.empty() ? nullptr : ::dlsym(library, entry.c_str());
  if (!symbol) {
    error = "plug-in " + file.string() +
            (propertyList ? " has no entry point \"" + entry + "\"" : " has no property list");
    ::dlclose(library);
    return false;
  }
  Module m;
  // Ids only count up, so a module never gets the id of an earlier one.
  m.id = nextModule_++;
  m.path = file.string();
  m.library = library;
  m.entry = reinterpret_cast<SPPluginMainProc>(symbol);
  modules_.push_back(m);
  return true;
}

// A module linked into the program has no library, so unloading it closes nothing.
void Host::addLinkedModule(const std::string& name, SPPluginMainProc entry) {
  Module m;
  m.id = nextModule_++;
  m.path = name;
  m.entry = entry;
  modules_.push_back(m);
}

bool Host::start(std::string& error) {
  if (running_) {
    error = "the host is already running";
    return false;
  }
  // The plug-ins folder is scanned only when no module was added beforehand. An empty
  // pluginsFolder means "plugins" beside the executable.
  if (modules_.empty()) {
    std::filesystem::path folder = pluginsFolder;
    if (folder.empty()) {
      std::error_code ignored;
      folder = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "plugins";
    }
    std::error_code failure;
    std::vector<std::filesystem::path> files;
    // directory_iterator with an error code does not throw; the failure is checked after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
      if (entry.path().extension() == ".so") files.push_back(entry.path());
    if (failure) {
      error = "cannot read the plug-ins folder " + folder.string() + ": " + failure.message();
      return false;
    }
    // Sorting by path fixes the order of loading, startup and, reversed, shutdown.
    std::sort(files.begin(), files.end());
    // The first module that fails to load stops the start; modules loaded before it stay in the
    // list.
    for (const auto& file : files)
      if (!loadModule(file, error)) return false;
  }
  running_ = true;
  for (auto& m : modules_) {
    // The module is marked started before its entry runs, so a message sent to it during its own
    // startup is delivered.
    m.started = true;
    SPMessageData message{basicSuite()};
    // While the entry runs, anything it subscribes belongs to it.
    currentModule_ = m.id;
    m.entry(kSPInterfaceCaller, kSPInterfaceStartupSelector, &message);
    currentModule_ = 0;
    if (traceSuites) transcript.line("plugin", "started " + describeModule(m));
  }
  // Timers may fire during this wait, before plug-ins hear that the application started.
  if (startDelay > 0) wait(startDelay);
  notify(kAIApplicationStartedNotifier);
  return true;
}

void Host::quit() {
  if (!running_) return;
  // Every plug-in hears of the shutdown before any of them is shut down.
  notify(kAIApplicationShutdownNotifier);
  // The last loaded goes first, so a plug-in outlives those that build on what it made.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
    Module& m = *it;
    if (!m.started) continue;
    SPMessageData message{basicSuite()};
    currentModule_ = m.id;
    m.entry(kSPInterfaceCaller, kSPInterfaceShutdownSelector, &message);
    currentModule_ = 0;
    m.started = false;
    if (traceSuites) transcript.line("plugin", "shut down " + describeModule(m));
  }
  running_ = false;
  deliverFinishedWork(true);
  unloadAll();
}

void Host::unloadAll() {
  // Modules are unloaded in reverse order of loading, as in quit.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) unload(*it);
}

void Host::unload(Module& m) {
  // Everything registered under the module's id is removed before its library is closed.
  clock.cancelOwner(m.id);
  desktop.destroyOwner(m.id);
  menus.destroyOwner(m.id);
  std::erase_if(subscriptions_, [&](const Subscription& s) { return s.owner == m.id; });
  if (m.library) ::dlclose(m.library);
  m.library = nullptr;
}

void Host::nameModule(int id, const std::string& name) {
  // An unknown id is ignored.
  if (Module* m = module(id)) m->name = name;
}

// "FILE \"NAME\"" of a module, for the lines that list plug-ins.
std::string Host::describeModule(const Module& m) const {
  const std::string file = std::filesystem::path(m.path).filename().string();
  // Gives, for example, "sample.so \"Sample\"", or just the file name when the module set no name.
  return m.name.empty() ? file : file + " \"" + m.name + "\"";
}

Module* Host::module(int id) {
  for (auto& m : modules_)
    if (m.id == id) return &m;
  return nullptr;
}

SPErr Host::send(int id, const char* caller, const char* selector, uint64_t handle,
                 const std::string& detail) {
  Module* m = module(id);
  // For an unknown module, one not started or one without an entry, this returns
  // kSPBadParameterError and calls nothing.
  if (!m || !m->started || !m->entry) return kSPBadParameterError;
  SPEventMessage message{{basicSuite()}, handle, detail.c_str()};
  // The previous module is restored rather than cleared, so a plug-in whose call leads to a
  // message to another plug-in is current again afterwards.
  const int previous = currentModule_;
  currentModule_ = id;
  const SPErr result = m->entry(caller, selector, &message);
  currentModule_ = previous;
  return result;
}

void Host::runAsModule(int id, const std::function<void()>& work) {
  const int previous = currentModule_;
  currentModule_ = id;
  work();
  currentModule_ = previous;
}

bool Host::knowsNotifier(const std::string& name) {
  return std::any_of(std::begin(kKnownNotifiers), std::end(kKnownNotifiers),
                     [&](const char* known) { return name == known; });
}

// An unknown name gets 0; a known one gets the next id, owned by the current module.
uint64_t Host::subscribe(const std::string& name) {
  if (!knowsNotifier(name)) return 0;
  subscriptions_.push_back(Subscription{nextSubscription_, name, currentModule_});
  return nextSubscription_++;
}

// An unknown id is ignored.
void Host::unsubscribe(uint64_t subscription) {
  std::erase_if(subscriptions_, [&](const Subscription& s) { return s.id == subscription; });
}

void Host::notify(const std::string& name) {
  // Document commands are told through notifiers: like a menu command, each takes the keyboard
  // focus from a panel before the plug-ins hear of it.
  desktop.takeFocus();
  // A handler may subscribe or unsubscribe, so the list is copied first.
  const auto subscribers = subscriptions_;
  for (const auto& s : subscribers) {
    // A subscription removed by an earlier handler in the same round is skipped.
    const bool stillSubscribed =
        std::any_of(subscriptions_.begin(), subscriptions_.end(),
                    [&](const Subscription& live) { return live.id == s.id; });
    if (s.name == name && stillSubscribed)
      send(s.owner, kCallerAINotifier, kSelectorAINotify, s.id, name);
  }
}

void Host::deliverFinishedWork(bool waitForAll) {
  // async.take decides, from waitForAll and asyncLimit, which finished pieces of work are handed
  // over now; each goes to its owner with its token.
  for (auto& [token, owner] : async.take(waitForAll, asyncLimit))
    send(owner, kCallerMainThread, kSelectorMainThreadRun, token);
}

void Host::wait(double seconds, bool letWorkFinish) {
  // As the clock advances, due timers go to their owners and finished work is delivered.
  clock.advance(
      seconds,
      [this](uint64_t timer, int owner) { send(owner, kCallerAITimer, kSelectorAIGoTimer, timer); },
      [this, letWorkFinish] { deliverFinishedWork(letWorkFinish); });
}

int32_t Host::runModal(uint64_t window) {
  Desktop::Object* w = desktop.find(window);
  // Returns 0 for an unknown id or for an object that is not a window.
  if (!w || !w->window) return 0;
  // A modal dialog takes the keyboard focus from the windows under it; a field of its own that
  // was given the focus keeps it.
  const Desktop::Object* focused = desktop.find(desktop.focusedWidget());
  if (!focused || focused->parent != window) desktop.takeFocus();
  // An edit that ended may have taken the dialog away.
  if (!desktop.find(window)) return 0;
  // The window goes on the modal stack and is shown before the driver runs.
  desktop.modalStack().push_back(window);
  desktop.setNumber(window, "visible", 1);
  if (modalDriver) modalDriver(window);
  // A driver that gave up (or none at all) leaves the dialog cancelled.
  if (desktop.isModalOpen(window)) desktop.endModal(window, 0);
  // Returns the result endModal recorded, which is 0 when the dialog was cancelled above.
  return desktop.modalResult(window);
}

std::string Host::hostFolder(int code) {
  // Any other code gets an empty path.
  if (code != 1060) return {};
  const auto folder = cacheHome() / "typecask-host" / "temporary";
  // The folder is handed on by its path, so every folder on the way must stay as checked.
  const files::OwnCheck check =
      files::openOwnFolder(cacheHome().string(), folder.string(), true, true);
  // Only a check that succeeded hands the path on: past one that could not be completed, such
  // as a folder missing where a link points, someone else may make what the path names.
  if (check.own()) return folder.string() + "/";
  // The refusal is written to the transcript only once per host.
  if (!temporaryRefusalTold_) {
    transcript.line("warning", "The host keeps no temporary files in \"" + folder.string() +
                                   "\", because " + whyNotUsed(check));
    temporaryRefusalTold_ = true;
  }
  return {};
}

void Host::openURL(const std::string& url) {
  transcript.line("url", url);
  // The address is always recorded, but it is opened only when openUrls is set.
  if (!openUrls) return;
  // The address goes to the browser as one argument; no shell sees it.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t child = 0;
  // Blocks until xdg-open exits; a failed spawn is ignored.
  if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    ::waitpid(child, nullptr, 0);
}

}  // namespace host
