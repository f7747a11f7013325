// Reloads every loaded split wave from its path (a cloned instance loads its own copies at open).
#include "DivoDavuza/DivoDavuza.h"

void DivoDavuza::ReloadSplitWaves() {
    for (int i = 0; i < GetSplitCount(); ++i)
        if (setup->splits[i].waveState == WAVE_STATE_LOADED)
            LoadSplitWave(i);
}
