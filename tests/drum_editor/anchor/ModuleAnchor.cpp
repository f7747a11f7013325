// A module with nothing in it but one symbol: the editor tests load a copy of it from their skin folder, so
// that the application object finds its skin, setups and resources there.
extern "C" __attribute__((visibility("default"))) int DrumEditorAnchor() {
    return 1;
}
