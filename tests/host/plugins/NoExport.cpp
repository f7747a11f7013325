// A loadable library without the plug-in export, for the host's error tests.
extern "C" int NotTheExport() {
    return 0;
}
