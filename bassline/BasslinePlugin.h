// The bassline's answers to the host: one object per loaded library holding the editor form (which keeps the
// host window that owns it), the open instances and their count, and one handler per operation. Render
// requests come on the host's audio thread, every other request on its main thread.
#pragma once

#include "bassline/FormMirvelSynth.h"
#include "bassline/LiveInstances.h"
#include "protocol/HostProtocol.h"

#include <memory>

class BasslinePlugin {
  public:
    // Answers every operation with 1; only the low byte of the operation code counts. Never throws.
    LONG Dispatch(LONG operation, HostRecord* record) noexcept;

    int InstanceCount() const { return instanceCount_; }
    TFormMirvelSynth* Form() { return form_.get(); }

  private:
    // The block behind the record's lpInstance when it is one this library opened and has not closed.
    TSynthStateBlock* LiveBlock(const HostRecord& record) const;
    void OpenInstance(HostRecord& record);
    void CloseInstance(HostRecord& record);
    void ShowEditor(HostRecord& record);
    void HideEditor();
    void LoadState(HostRecord& record);
    void SaveState(HostRecord& record);
    void Render(HostRecord& record);
    void DrawPreview(HostRecord& record);

    std::unique_ptr<TFormMirvelSynth> form_;
    LiveInstances live_;
    int instanceCount_ = 0;
};
