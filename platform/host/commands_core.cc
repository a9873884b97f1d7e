// The host's core commands: options, start and quit, the clock, and the desktop's user actions.
#include <cstdlib>

#include "command_args.h"
#include "script.h"

namespace host {
namespace {

void updateMenus(Host& host) {
  for (const auto& m : host.modules()) host.send(m.id, kCallerAIMenu, kSelectorAIUpdateMenuItem);
}

bool option(Host& host, Script&, const Args& args, std::string& error) {
  if (args.empty()) {
    error = "usage: option NAME VALUE...";
    return false;
  }
  const std::string& name = args[0];
  if (name == "host-version") {
    if (!needs(args, 2, "option host-version N", error)) return false;
    char* end = nullptr;
    const long version = std::strtol(args[1].c_str(), &end, 10);
    if (args[1].empty() || *end || version <= 0 || version > 999) {
      error = "the host version must be a whole number from 1 to 999";
      return false;
    }
    host.versionMajor = int(version);
    return true;
  }
  if (name == "today") {
    if (!needs(args, 2, "option today YYYY-MM-DD", error)) return false;
    CalendarDate date;
    if (!CalendarDate::parse(args[1], date)) {
      error = "\"" + args[1] + "\" is not a date of the form YYYY-MM-DD";
      return false;
    }
    host.clock.setToday(date);
    return true;
  }
  if (name == "plugins") {
    if (!needs(args, 2, "option plugins DIR", error)) return false;
    host.pluginsFolder = args[1];
    return true;
  }
  if (name == "host-pref") {
    if (!needs(args, 4, "option host-pref SECTION KEY VALUE", error)) return false;
    // The script's quotes are gone by now, so a word that is no other value is a text; one
    // that reads as another value is written with quotes of its own ("\"2\"").
    HostPrefs::Value value;
    if (!HostPrefs::parseValue(args[3], value)) value = args[3];
    if (!host.prefs.set(args[1], args[2], value)) {
      error = "cannot write the host preferences file " + host.prefs.file().string();
      return false;
    }
    return true;
  }
  if (name == "interface" || name == "scale") {
    // Plug-ins pick their pictures when they make their widgets.
    if (host.running()) {
      error = "option " + name + " must come before start";
      return false;
    }
    if (name == "interface") {
      if (!needs(args, 2, "option interface light|dark", error)) return false;
      if (args[1] != "light" && args[1] != "dark") {
        error = "expected light or dark, not \"" + args[1] + "\"";
        return false;
      }
      host.darkInterface = args[1] == "dark";
      return true;
    }
    if (!needs(args, 2, "option scale 1|1.5|2|3|4", error)) return false;
    double scale = 0;
    if (!parseNumber(args[1], scale) ||
        (scale != 1 && scale != 1.5 && scale != 2 && scale != 3 && scale != 4)) {
      error = "the scale must be 1, 1.5, 2, 3 or 4, not \"" + args[1] + "\"";
      return false;
    }
    host.scaleFactor = scale;
    return true;
  }
  if (name == "start-delay") {
    if (!needs(args, 2, "option start-delay SECONDS", error)) return false;
    double seconds = 0;
    if (!parseNumber(args[1], seconds) || seconds < 0) {
      error = "\"" + args[1] + "\" is not a number of seconds";
      return false;
    }
    host.startDelay = seconds;
    return true;
  }
  if (name == "fonts") {
    return needs(args, 2, "option fonts FILE", error) && host.fonts.loadCatalogue(args[1], error);
  }
  if (name == "trace-suites") {
    return needs(args, 2, "option trace-suites on|off", error) &&
           onOff(args[1], host.traceSuites, error);
  }
  if (name == "echo-comments") {
    return needs(args, 2, "option echo-comments on|off", error) &&
           onOff(args[1], host.echoComments, error);
  }
  if (name == "open-urls") {
    return needs(args, 2, "option open-urls on|off", error) && onOff(args[1], host.openUrls, error);
  }
  if (name == "open-panels") {
    bool open = false;
    if (!needs(args, 2, "option open-panels on|off", error) || !onOff(args[1], open, error))
      return false;
    host.desktop.setPanelsOpenAtCreation(open);
    return true;
  }
  error = "unknown option \"" + name + "\"";
  return false;
}

bool start(Host& host, Script&, const Args& args, std::string& error) {
  return needs(args, 0, "start", error) && host.start(error);
}

bool quit(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 0, "quit", error)) return false;
  if (!host.running()) {
    error = "the host is not running";
    return false;
  }
  // A person cannot quit past a modal dialog, and a plug-in's code is still running under it.
  if (!host.desktop.modalStack().empty()) {
    error = "a modal dialog is open; close it first";
    return false;
  }
  host.quit();
  return true;
}

bool wait(Host& host, Script&, const Args& args, std::string& error) {
  double seconds = 0;
  if (!needs(args, 1, "wait SECONDS", error)) return false;
  if (!parseNumber(args[0], seconds) || seconds < 0) {
    error = "\"" + args[0] + "\" is not a number of seconds";
    return false;
  }
  host.wait(seconds);
  return true;
}

bool hold(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "hold alt|shift|ctrl|none", error)) return false;
  static const std::pair<const char*, uint32_t> keys[] = {
      {"none", 0}, {"shift", 1}, {"alt", 2}, {"ctrl", 4}};
  for (const auto& [name, bits] : keys)
    if (args[0] == name) {
      host.modifiers = bits;
      return true;
    }
  error = "unknown modifier \"" + args[0] + "\"";
  return false;
}

bool show(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "show WINDOW|menus|panels", error)) return false;
  if (args[0] == "menus") {
    // Opening the menus to look asks every plug-in to bring its items up to date first.
    updateMenus(host);
    host.transcript.raw("menus");
    for (const auto& line : host.menus.describe()) host.transcript.raw(line);
    return true;
  }
  if (args[0] == "panels") {
    for (const auto& line : host.desktop.describePanels()) host.transcript.raw(line);
    return true;
  }
  Desktop::Object* w = findWindow(host, args[0], error);
  if (!w) return false;
  for (const auto& line : host.desktop.describe(*w)) host.transcript.raw(line);
  return true;
}

constexpr char kWentAway[] = "the widget went away as the edit in progress ended";

// The widget a person clicks or types into takes the keyboard focus from another field being
// edited, whose edit ends before the widget acts; what that field's owner does then may take
// the widget away.
Desktop::Object* takesFocus(Host& host, Desktop::Object& w, std::string& error) {
  const uint64_t id = w.id;
  if (host.desktop.focusedWidget() == id) return &w;
  host.desktop.takeFocus();
  Desktop::Object* still = host.desktop.find(id);
  if (!still) error = kWentAway;
  return still;
}

Desktop::Object* clicked(Host& host, const Args& args, std::string& error) {
  Desktop::Object* w = findWidget(host, args, error);
  if (!w || !host.desktop.canAct(*w, error)) return nullptr;
  return takesFocus(host, *w, error);
}

// A person's click on a check box toggles it before its owner hears of the click.
bool toggle(Host& host, Desktop::Object& box, std::string& error) {
  const double before = box.number("checked");
  box.numbers["checked"] = before != 0 ? 0 : 1;
  if (host.desktop.act(box, "click", error)) return true;
  if (Desktop::Object* still = host.desktop.find(box.id)) still->numbers["checked"] = before;
  return false;
}

decltype(Command::run) action(const char* event, const char* usage) {
  return [event, usage](Host& host, Script&, const Args& args, std::string& error) {
    if (!needs(args, 2, usage, error)) return false;
    Desktop::Object* w = clicked(host, args, error);
    if (w && w->kind == "checkbox" && std::string(event) == "click") return toggle(host, *w, error);
    return w && host.desktop.act(*w, event, error);
  };
}

bool check(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 2, "check WINDOW \"WIDGET\"", error)) return false;
  Desktop::Object* w = clicked(host, args, error);
  return w && toggle(host, *w, error);
}

// Text set at once is a paste: no key stands behind the change, so the field's filter
// ("changing") sees it without a last typed character. Editing then ends, and the field's
// owner hears of it ("changed") only when the edit left a text other than the one it began with.
bool type(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 3, "type WINDOW \"WIDGET\" \"TEXT\"", error)) return false;
  Desktop::Object* w = findWidget(host, args, error);
  if (!w) return false;
  w = host.desktop.captioned(*w);
  if (!host.desktop.canAct(*w, error)) return false;
  w = takesFocus(host, *w, error);
  if (!w) return false;
  const uint64_t id = w->id;
  const std::string before = w->text("text");
  const auto began = w->texts.find(Desktop::kTextBeforeEdit);
  const std::string original = began == w->texts.end() ? before : began->second;
  if (args[2] != before) {
    const std::string typedBefore = w->text("lastTyped");
    w->texts["text"] = args[2];
    w->texts["lastTyped"] = "";
    if (!host.desktop.act(*w, "changing", error)) {
      if (Desktop::Object* still = host.desktop.find(id)) {
        still->texts["text"] = before;
        still->texts["lastTyped"] = typedBefore;
      }
      return false;
    }
  }
  Desktop::Object* still = host.desktop.find(id);
  if (!still) return true;
  still->texts.erase(Desktop::kTextBeforeEdit);
  if (still->text("text") == original) return true;
  return host.desktop.act(*still, "changed", error);
}

bool key(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 3, "key WINDOW \"WIDGET\" \"C\" (\\b for Backspace)", error)) return false;
  Desktop::Object* w = findWidget(host, args, error);
  if (!w) return false;
  w = takesFocus(host, *host.desktop.captioned(*w), error);
  if (!w) return false;
  std::string& text = w->texts["text"];
  const std::string before = text;
  const bool startsEdit = !w->texts.count(Desktop::kTextBeforeEdit);
  if (startsEdit) w->texts[Desktop::kTextBeforeEdit] = before;
  if (args[2] == "\\b" || args[2] == "\b") {
    if (!text.empty()) {
      size_t cut = text.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.erase(cut);
    }
    w->texts["lastTyped"] = "\b";
  } else {
    text += args[2];
    w->texts["lastTyped"] = args[2];
  }
  // A person typing into a field is editing it: the field has the keyboard focus.
  const uint64_t focusBefore = host.desktop.focusedWidget();
  host.desktop.setNumber(w->id, "focused", 1);
  if (host.desktop.act(*w, "changing", error)) return true;
  if (Desktop::Object* still = host.desktop.find(w->id)) {
    still->texts["text"] = before;
    if (startsEdit) still->texts.erase(Desktop::kTextBeforeEdit);
  }
  if (focusBefore)
    host.desktop.setNumber(focusBefore, "focused", 1);
  else
    host.desktop.returnFocusToHost();
  return false;
}

bool flyout(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 2, "flyout WINDOW ID", error)) return false;
  Desktop::Object* w = findWindow(host, args[0], error);
  if (!w) return false;
  if (w->text("flyout").find(args[1] + "\t") == std::string::npos) {
    error = "no flyout entry \"" + args[1] + "\" in \"" + args[0] + "\"";
    return false;
  }
  if (w->number("visible") == 0) {
    error = "the window \"" + args[0] + "\" is not shown";
    return false;
  }
  if (!host.desktop.modalStack().empty()) {
    error = "a modal dialog is open";
    return false;
  }
  // Choosing an entry takes the keyboard focus, as a menu command does.
  const uint64_t id = w->id;
  host.desktop.takeFocus();
  w = host.desktop.find(id);
  if (!w) {
    error = kWentAway;
    return false;
  }
  w->texts["flyoutChosen"] = args[1];
  host.send(w->owner, kCallerDesktop, kSelectorDesktopEvent, w->id, "flyout");
  return true;
}

bool menu(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 2, "menu \"GROUP\" \"ITEM\"", error)) return false;
  // Opening a menu asks every plug-in to bring its items up to date first.
  updateMenus(host);
  Menus::Item* item = host.menus.find(args[0], args[1]);
  if (!item) {
    error = "no menu item \"" + args[1] + "\" in \"" + args[0] + "\"";
    return false;
  }
  if (!item->enabled) {
    error = "the menu item \"" + args[1] + "\" is disabled";
    return false;
  }
  // A menu command takes the keyboard focus from a panel, as a document command does; the
  // field's owner may hear of the edit it ends first.
  const uint64_t id = item->id;
  host.desktop.takeFocus();
  if (Menus::Item* still = host.menus.item(id))
    host.send(still->owner, kCallerAIMenu, kSelectorAIGoMenuItem, id);
  return true;
}

}  // namespace

void registerCoreCommands(CommandTable& table) {
  table.add(
      "option",
      "option host-version N | today YYYY-MM-DD | plugins DIR | "
      "host-pref SECTION KEY VALUE | fonts FILE | start-delay SECONDS | trace-suites on|off | "
      "open-urls on|off | interface light|dark | scale 1|1.5|2|3|4 | open-panels on|off | "
      "echo-comments on|off",
      option);
  table.add("start", "start", start);
  table.add("quit", "quit", quit);
  table.add("wait", "wait SECONDS", wait);
  table.add("hold", "hold alt|shift|ctrl|none", hold);
  table.add("show", "show WINDOW|menus|panels", show);
  table.add("click", "click WINDOW \"WIDGET\"", action("click", "click WINDOW \"WIDGET\""));
  table.add("doubleclick", "doubleclick WINDOW \"WIDGET\"",
            action("doubleclick", "doubleclick WINDOW \"WIDGET\""));
  table.add("check", "check WINDOW \"WIDGET\"", check);
  table.add("type", "type WINDOW \"WIDGET\" \"TEXT\"", type);
  table.add("key", "key WINDOW \"WIDGET\" \"C\"", key);
  table.add("flyout", "flyout WINDOW ID", flyout);
  table.add("menu", "menu \"GROUP\" \"ITEM\"", menu);
}

}  // namespace host
