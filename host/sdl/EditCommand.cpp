// tonahost edit: the plug-in's editor in an SDL window. SDL events become the platform's input (mouse, keys,
// focus, dropped files), the host thread's messages are pumped between events, and every change of the
// editor's pixels is shown; popup menus and dialog boxes open in SDL windows of their own. Live sound runs on
// SDL's audio thread while the plug-in asks the host to play.
// Main thread (SDL video, platform windows, plug-in requests) and SDL's audio thread (renders). Built as the
// module tonahost-edit.so, so that the other commands start without loading SDL.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host/LiveTransport.h"
#include "host/ZenityFileDialog.h"
#include "host/sdl/SdlInput.h"
#include "host/sdl/SdlMessageBox.h"
#include "host/sdl/SdlPictureWindow.h"
#include "host/sdl/SdlPopups.h"
#include "platform/screenshot.h"

namespace {

// Runs on SDL's audio thread. The device delivers 16-bit stereo, so a frame is 4 bytes: a
// 2048-byte request is 512 frames of 2 channels.
void AudioCallback(void* user, Uint8* stream, int bytes) {
    auto* transport = static_cast<LiveTransport*>(user);
    transport->FillBlock(reinterpret_cast<std::int16_t*>(stream), bytes / 4, 2);
}

// Owns the session, the SDL window and the audio device for one edit run. Run does the work, and
// the destructor undoes every handler Run installed.
class SdlEditor {
  public:
    explicit SdlEditor(const HostOptions& options) : options_(options) {}
    ~SdlEditor();
    int Run();

  private:
    bool OpenWindow(std::string& error);
    void OpenAudio();
    void HandleEvent(const SDL_Event& event);
    void PressKey(const PcKey& key, bool down);
    // SDL reports coordinates relative to its window, and area_ is the top-level window's desktop
    // rectangle. For example, with area_ at (100,50), a click at (10,20) becomes (110,70).
    POINT ToDesktop(int x, int y) const { return POINT{area_.left + x, area_.top + y}; }
    bool Present();
    std::optional<std::string> WriteShownPicture();

    HostOptions options_;
    std::unique_ptr<HostSession> session_;
    LiveTransport transport_;
    HWND editor_ = nullptr;
    HWND top_ = nullptr;
    RECT area_{};
    std::unique_ptr<SdlPictureWindow> window_;
    SDL_AudioDeviceID audio_ = 0;
    // Starts true so the first loop pass shows the editor. Set by the update listener and
    // exposure; cleared by the loop.
    std::atomic<bool> changed_{true};
    // The last composed picture. It is recomposed in place on each change and is the fallback when
    // reading back the window fails.
    platform::Image shown_;
    bool quit_ = false;
};

// Audio closes first so no render reaches the plug-in during teardown. The handlers are cleared
// while the SDL window they point at still exists. The editor is hidden and its messages pumped
// before the session ends, and SDL_Quit comes last.
SdlEditor::~SdlEditor() {
    if (audio_ != 0)
        SDL_CloseAudioDevice(audio_); // no render runs after this
    platform::SetWindowUpdateListener({});
    platform::SetMessageBoxHandler({});
    platform::SetFileDialogHandler({});
    platform::SetPopupMenuHandler({});
    platform::SetDialogHandler({});
    if (session_) {
        session_->Instance().HideEditor();
        HostWindow::Pump();
        session_.reset();
    }
    window_.reset();
    SDL_Quit();
}

bool SdlEditor::OpenWindow(std::string& error) {
    top_ = TopLevelOf(editor_);
    // An empty or inverted rectangle would make a window of no size.
    if (top_ == nullptr || !GetWindowRect(top_, &area_) || area_.right <= area_.left ||
        area_.bottom <= area_.top) {
        error = "the plug-in showed no editor window";
        return false;
    }
    // The picture is a plain blit: no GPU driver is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::string title = "tonahost - " + session_->Instance().Library().FileName();
    // The SDL window takes the size of the editor's top-level window.
    window_ = std::make_unique<SdlPictureWindow>(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                 area_.right - area_.left, area_.bottom - area_.top, 0);
    if (!window_->Opened()) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void SdlEditor::OpenAudio() {
    SDL_AudioSpec wanted{};
    wanted.freq = options_.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // SDL_AudioSpec::samples is a Uint16, so the block is capped at 8192 to fit.
    wanted.samples = Uint16(std::min(options_.block, 8192));
    wanted.callback = &AudioCallback;
    wanted.userdata = &transport_;
    SDL_AudioSpec got{};
    // Passing 0 for allowed changes makes SDL convert to the wanted format, so the callback can
    // count on 16-bit stereo. A failure here is not fatal: editing goes on without sound.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (audio_ == 0) {
        std::fprintf(stderr, "tonahost: no audio device (%s); editing without sound\n", SDL_GetError());
        return;
    }
    // An opened device starts paused; callbacks begin only once it is unpaused.
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlEditor::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEMOTION:
        platform::InjectMouseMove(ToDesktop(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Buttons other than left, right and middle are ignored.
        if (const auto button = MouseButtonOf(event.button.button))
            platform::InjectMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN,
                                        ToDesktop(event.button.x, event.button.y));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const auto key = PcKeyOf(event.key.keysym.scancode))
            PressKey(*key, event.type == SDL_KEYDOWN);
        break;
    case SDL_WINDOWEVENT:
        // SDL window focus is mirrored as platform focus on the editor, so injected keys reach it.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            SetFocus(editor_);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            SetFocus(nullptr);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            changed_ = true;
        else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            quit_ = true;
        break;
    case SDL_DROPFILE: {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        POINT point = ToDesktop(x, y);
        // SDL_GetMouseState gives window coordinates. They go to desktop coordinates, then to the
        // editor's client coordinates, which DropFile takes.
        ScreenToClient(editor_, &point);
        session_->Instance().DropFile(event.drop.file, point);
        // SDL leaves the dropped path for the event handler to free, after the plug-in has seen
        // it.
        SDL_free(event.drop.file);
        break;
    }
    default:
        break;
    }
}

void SdlEditor::PressKey(const PcKey& key, bool down) {
    if (options_.verbose)
        std::fprintf(stderr, "tonahost: key 0x%02X %s, scan code %u%s\n", key.virtualKey,
                     down ? "down" : "up", key.scanCode, key.extended ? " (extended)" : "");
    platform::InjectKey(key.virtualKey, down, key.scanCode, key.extended);
}

bool SdlEditor::Present() {
    // The rectangle is read again each time because the editor may have moved or resized. Show
    // then resizes the SDL window to the new picture. A vanished top-level window answers false,
    // which ends the loop.
    if (!IsWindow(top_) || !GetWindowRect(top_, &area_))
        return false;
    ComposeDesktop(top_, area_, shown_);
    return window_->Show(shown_);
}

// What the window showed last, read back from SDL's renderer.
std::optional<std::string> SdlEditor::WriteShownPicture() {
    platform::Image image;
    image.width = area_.right - area_.left;
    image.height = area_.bottom - area_.top;
    // One 32-bit value per pixel, with a pitch of width × 4 bytes.
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
    if (SDL_RenderReadPixels(window_->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                             image.width * 4) != 0)
        image = shown_;
    // Clears the byte that RGB888 leaves without colour, so every pixel's top byte is zero
    // whichever source was used.
    for (auto& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    if (!platform::WritePng(image, options_.output))
        return "cannot write '" + options_.output + "'";
    return std::nullopt;
}

int SdlEditor::Run() {
    // The plug-in and its state first: a bad command line fails before any display is touched.
    std::string error;
    // The plug-in's state is loaded before SDL starts. Host notifications are passed on to the
    // transport.
    session_ = HostSession::Start(options_, error, [this](int code) { transport_.OnNotification(code); });
    if (!session_)
        return ReportFailure(error);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return ReportFailure(std::string("cannot start SDL: ") + SDL_GetError());
    PluginInstance& instance = session_->Instance();
    session_->Window().Show();
    if (instance.ShowEditor() == 0)
        return ReportFailure(instance.Library().FileName() + " could not show its editor");
    editor_ = instance.EditorWindow();
    session_->Window().FitTo(editor_);
    // Pumping lets the host window take its fitted size before OpenWindow reads the top-level
    // rectangle.
    HostWindow::Pump();
    if (!OpenWindow(error))
        return ReportFailure(error);
    // These handlers are installed only now because they parent their windows to the SDL window.
    platform::SetMessageBoxHandler(SdlMessageBoxHandler(window_->Window()));
    platform::SetFileDialogHandler(&AskZenityForFile);
    platform::SetPopupMenuHandler(SdlPopupMenuHandler(window_->Window(), [this] {
        return POINT{area_.left, area_.top};
    }));
    platform::SetDialogHandler(SdlDialogHandler(window_->Window()));
    platform::SetWindowUpdateListener([this](HWND) { changed_ = true; });
    SetFocus(editor_);
    // The transport is attached before the device opens, so the first audio callback finds an
    // instance.
    transport_.Attach(instance, options_.block);
    OpenAudio();

    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(options_.seconds);
    while (!quit_) {
        SDL_Event event;
        // Waiting at most 10 ms keeps host messages pumped even when no events come. Any queued
        // events are then drained in one pass.
        if (SDL_WaitEventTimeout(&event, 10) != 0) {
            HandleEvent(event);
            while (SDL_PollEvent(&event) != 0)
                HandleEvent(event);
        }
        HostWindow::Pump();
        // exchange clears the flag before composing, so a change made during Present marks it
        // again and is shown on the next pass.
        if (changed_.exchange(false) && !Present())
            break; // the plug-in took its editor away
        // A limit of 0 or less means no time limit.
        if (options_.seconds > 0 && std::chrono::steady_clock::now() - start >= limit)
            quit_ = true;
    }
    // The device closes before the picture and state are written, so no render runs while they are
    // saved.
    if (audio_ != 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (!options_.output.empty())
        if (auto failure = WriteShownPicture())
            return ReportFailure(*failure);
    if (auto failure = session_->SaveStateIfAsked())
        return ReportFailure(*failure);
    return 0;
}

} // namespace

// The module's C entry point. Exceptions are caught here so none crosses the C boundary.
extern "C" __attribute__((visibility("default"))) int TonahostRunEdit(const HostOptions* options) {
    try {
        SdlEditor editor(*options);
        return editor.Run();
    } catch (const std::exception& failure) {
        return ReportFailure(std::string("internal error: ") + failure.what());
    } catch (...) {
        return ReportFailure("internal error");
    }
}
