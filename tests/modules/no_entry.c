/* A module whose property list names an entry point it does not export. */
__attribute__((visibility("default"))) const char PluginPropertyList[] =
    "kind: SPEA\n"
    "entry: MissingMain\n";
