/* The property list of the test plug-in MakerSibling. */
__attribute__((visibility("default"))) const char PluginPropertyList[] =
    "kind: SPEA\n"
    "interface: 2\n"
    "name: MakerSibling\n"
    "entry: PluginMain\n";
