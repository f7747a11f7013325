// The bassline's host request handlers: instances open, clone and close, show and hide the editor, load and
// save their snapshot, render and draw the preview. Render on the host's audio thread, the rest on its main
// one.
#include "bassline/BasslinePlugin.h"

#include "bassline/SynthStateBlock.h"
#include "platform/mmio.h"

#include <array>
#include <new>

namespace {

// Every open and load runs the voice this far, so the host's first block starts from settled ramps.
constexpr int kPrerenderSamples = 9000;

void SetRenderRate(TSynthState& state, const HostRecord& record) {
    const DWORD rate = record.wfFormat.wf.nSamplesPerSec;
    state.renderRate = rate != 0 ? static_cast<std::int32_t>(rate) : kDefaultRenderRate;
}

// The steps the pre-render plays are no part of the song: none of them is held into the song's first step,
// which starts afresh as it does in every later bar.
void Prerender(TSynthState& state) {
    std::array<std::int16_t, kPrerenderSamples> scratch;
    RenderBlock(state, scratch.data(), kPrerenderSamples);
    state.prevSlide = 0;
}

} // namespace

LONG BasslinePlugin::Dispatch(LONG operation, HostRecord* record) noexcept {
    try {
        const int code = operation & 0xFF;
        if (code == SYNOP_HIDE_EDITOR) {
            HideEditor();
            return 1;
        }
        if (record == nullptr)
            return 1;
        switch (code) {
        case SYNOP_OPEN_INSTANCE:
            OpenInstance(*record);
            break;
        case SYNOP_CLOSE_INSTANCE:
            CloseInstance(*record);
            break;
        case SYNOP_SHOW_EDITOR:
            ShowEditor(*record);
            break;
        case SYNOP_LOAD_STATE:
            LoadState(*record);
            break;
        case SYNOP_SAVE_STATE:
            SaveState(*record);
            break;
        case SYNOP_RENDER:
            Render(*record);
            break;
        case SYNOP_DRAW_PREVIEW:
            DrawPreview(*record);
            break;
        default: // start, drop, stop, query and every other code: nothing to do
            break;
        }
    } catch (...) {
        // Nothing may cross the export; every answer is 1 whatever happened.
    }
    return 1;
}

TSynthStateBlock* BasslinePlugin::LiveBlock(const HostRecord& record) const {
    return live_.Contains(record.lpInstance) ? static_cast<TSynthStateBlock*>(record.lpInstance) : nullptr;
}

void BasslinePlugin::OpenInstance(HostRecord& record) {
    TSynthStateBlock* source = LiveBlock(record);
    if (record.lpInstance != nullptr && source == nullptr)
        return; // names no instance of this library: nothing to copy
    if (!form_) {
        form_ = std::make_unique<TFormMirvelSynth>(record.hwndHost, record.lpfnCallback);
        record.hwndEditor = form_->Handle();
    }
    TSynthState initial;
    if (source != nullptr)
        initial = source->Current(); // a copy of the source as it stands between two of its blocks
    else
        ResetEngine(initial);
    auto* block = new (std::nothrow) TSynthStateBlock(initial);
    if (block == nullptr)
        return;
    record.lpInstance = block;
    record.cbInstance = kInstanceBlockSize;
    ++instanceCount_;
    form_->BindInstance(block);
    if (source != nullptr)
        block->snapshot = source->snapshot;
    else
        form_->Random1Click();
    TSynthState& state = block->Edited();
    SetSongPosition(state, 0);
    SetRenderRate(state, record);
    Prerender(state);
    block->PublishWholeState();
    live_.Add(block);
}

void BasslinePlugin::CloseInstance(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (block == nullptr) {
        record.lpInstance = nullptr; // closed already, or never one of ours: nothing to free
        return;
    }
    live_.Remove(block);
    if (instanceCount_ > 0)
        --instanceCount_;
    if (instanceCount_ == 0)
        form_.reset();
    if (form_) {
        if (form_->IsBoundTo(block->Edited()))
            form_->BindInstance(nullptr);
        // The host may release this record, and every other record naming the instance, once it is closed:
        // no later notification may use them.
        form_->ForgetNotificationRecord(&record, block);
    }
    delete block;
    record.lpInstance = nullptr;
}

void BasslinePlugin::ShowEditor(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (!form_ || block == nullptr)
        return;
    // The host window that owned the form's window may have taken it along: the editor comes back in a new
    // one.
    if (form_->RecreateWindow(record.hwndHost))
        record.hwndEditor = form_->Handle();
    form_->AdoptOwner(record.hwndHost);
    form_->BindInstance(block);
    form_->ShowState(block->Edited());
    form_->SetNotificationRecord(&record, block);
    form_->Show();
}

void BasslinePlugin::HideEditor() {
    if (form_)
        form_->Hide();
}

void BasslinePlugin::LoadState(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (block == nullptr || record.hmmioState == nullptr)
        return;
    // A short read leaves the instance as it was rather than unpack stale bytes.
    TSynthSnapshot incoming;
    if (mmioRead(record.hmmioState, incoming.data(), static_cast<LONG>(incoming.size())) !=
        static_cast<LONG>(incoming.size()))
        return;
    block->snapshot = incoming;
    // Unpacked into the instance as it stands and pre-rendered there; the render goes on from it at its next
    // block, so it never sees half a load.
    TSynthState& state = block->Edited();
    state = block->Current();
    UnpackState(state, block->snapshot);
    if (form_) {
        form_->BindInstance(block);
        form_->ShowState(state);
    }
    Prerender(state);
    block->PublishWholeState();
}

void BasslinePlugin::SaveState(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (block == nullptr || record.hmmioState == nullptr)
        return;
    PackState(block->Edited(), block->snapshot);
    mmioWrite(record.hmmioState, block->snapshot.data(), static_cast<LONG>(block->snapshot.size()));
}

void BasslinePlugin::Render(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (block == nullptr)
        return;
    TSynthState& state = block->BeginBlock();
    SetRenderRate(state, record);
    SetSongPosition(state, record.nPosition); // with the step length of the previous request
    SetTempo(state, record.fTempo);
    RenderBlock(state, record.lpBuffer, record.nSamples, &block->Live());
    block->EndBlock();
}

void BasslinePlugin::DrawPreview(HostRecord& record) {
    TSynthStateBlock* block = LiveBlock(record);
    if (!form_ || block == nullptr)
        return;
    form_->DrawPatternPreview(record.hdcPreview, record.preview, block->Current());
}
