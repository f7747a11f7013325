// How the MIDI message handler starts and releases the voices of its notes through the voice mixer. A note
// remembers the start serial of its voice, so that its note-off never releases a voice that has ended and
// been given to another note. Engine lock held by the caller.
#include "DivoDavuza/DivoDavuza.h"
#include "DivoDavuza/VoiceMixer.h"

void DivoDavuza::StartSplitVoice(Split& split, NoteNode* node, BYTE key, BYTE velocity) {
    if (!mixer)
        return;
    mixer->KeyboardPlayWave(&split, &node->voice, key, velocity, 1);
    if (node->voice != kNoVoice)
        node->voiceSerial = mixer->GetVoiceSerial(static_cast<DWORD>(node->voice));
}

void DivoDavuza::ReleaseNoteVoice(const NoteNode* node) {
    if (mixer && node->voice != kNoVoice)
        mixer->ReleaseVoice(static_cast<DWORD>(node->voice), node->voiceSerial);
}

void DivoDavuza::ReleaseSplitLastVoice(const Split& split) {
    // Only while that voice still plays this split: it may have ended and gone to another split's note.
    const auto voice = static_cast<DWORD>(static_cast<WORD>(split.lastVoice));
    if (mixer && mixer->GetVoiceSplit(voice) == &split)
        mixer->ReleaseVoice(voice);
}
