// Sessions of the real module against a local server that stands for the maker's web site,
// in a temporary HOME, and what they show of the update check.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "support/session.h"

namespace testing_support {

// The request target of the version request.
inline constexpr char kVersionTarget[] = "/check/currentversion.php?p=TCSK23";
inline constexpr char kSupportAddress[] = "help@maker.test";

// Script pieces: the start on a fixed day with the welcome's flush behind it (later messages
// come as alerts), a manual check from the About box, and the update dialog shown and left.
inline constexpr char kStartAndFlush[] = "option today 2025-03-07\nstart\nwait 30\n";
inline constexpr char kManualCheck[] =
    "menu \"About Tessery Plugins\" \"Typecask...\"\n"
    "click \"About Typecask\" \"Check for updates\"\n"
    "wait 1\n";
inline constexpr char kShowAndLeave[] =
    "show \"Update Typecask\"\n"
    "click \"Update Typecask\" \"Not Now\"\n";

class MakerSite {
 public:
  MakerSite() = default;
  MakerSite(const MakerSite&) = delete;
  MakerSite& operator=(const MakerSite&) = delete;

  // Runs `typecask-host` with the maker's site and support address set to the server's.
  SessionResult run(const std::string& script) const;

  std::filesystem::path prefsFile() const;
  // The "Prefs" member of the preferences file; null when there is no file.
  nlohmann::json storedPrefs() const;
  // Writes a preferences file as a former run left it.
  void writePrefs(const nlohmann::json& prefs) const;
  // How often the server was asked for the version.
  long versionRequests() const;

  TemporaryHome home;
  LocalHttpServer server;
};

// The text of the update dialog's widget of `kind` at `place` ("20,20") at every
// `show "Update Typecask"`, as the transcript prints it.
std::vector<std::string> updateDialogTexts(const SessionResult& result, const std::string& kind,
                                           const std::string& place);
// The message line and the days field of every showing.
std::vector<std::string> updateMessages(const SessionResult& result);
std::vector<std::string> daysFieldTexts(const SessionResult& result);

}  // namespace testing_support
