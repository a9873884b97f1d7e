// typecask-host SCRIPT | typecask-host -
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "script.h"

int main(int argc, char** argv) {
  if (argc != 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::fprintf(stderr,
                 "usage: typecask-host SCRIPT    run a session script\n"
                 "       typecask-host -         read commands from standard input\n\ncommands:\n");
    for (const auto& usage : host::CommandTable::standard().usages())
      std::fprintf(stderr, "  %s\n", usage.c_str());
    return argc == 2 ? 0 : 2;
  }
  // Past a file-size limit a write should fail with an error the product reports, not end the
  // host mid-copy.
  std::signal(SIGXFSZ, SIG_IGN);
  const bool interactive = !std::strcmp(argv[1], "-");
  std::ifstream file;
  if (!interactive) {
    file.open(argv[1]);
    // A folder opens as a stream, but nothing can be read from it.
    std::error_code ignored;
    if (!file || std::filesystem::is_directory(argv[1], ignored)) {
      std::fprintf(stderr, "typecask-host: cannot read the script %s\n", argv[1]);
      return 2;
    }
  }
  host::Host app;
  host::Script script(app, interactive ? std::cin : file, interactive ? "stdin" : argv[1],
                      interactive);
  const bool ok = script.run();
  if (app.running()) app.quit();
  if (!ok) {
    std::fprintf(stderr, "typecask-host: %s\n", host::Transcript::escape(script.error()).c_str());
    return 1;
  }
  return 0;
}
