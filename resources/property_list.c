/* The plug-in's property list: what the host reads before it calls the module. */
__attribute__((visibility("default"))) const char PluginPropertyList[] =
    "kind: SPEA\n"
    "interface: 2\n"
    "name: Typecask\n"
    "entry: PluginMain\n";
