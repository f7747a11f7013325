// The drum machine library's one application object: what all instances share (the editor window, the
// DirectDraw object, cursors, the profile folders, skin paths, the setups folder and its sorted list of setup
// files) and the host request handlers. Made when the library loads, gone when it unloads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ddraw.h"
#include "platform/types.h"
#include "platform/window.h"
#include "protocol/HostProtocol.h"

class CEditorWnd;
class CInstanceController;
struct PluginInstance;

inline constexpr int kAppCursorCount = 8;

class CPulsatronApp {
  public:
    // module: the library that holds the resources and whose file names the application.
    explicit CPulsatronApp(HMODULE module);
    ~CPulsatronApp();
    CPulsatronApp(const CPulsatronApp&) = delete;
    CPulsatronApp& operator=(const CPulsatronApp&) = delete;

    // The object of the loaded library, or nullptr outside its lifetime.
    static CPulsatronApp* Current();

    BOOL InitInstance();
    int ExitInstance();
    void ReadPaths();
    int WritePaths() const;
    int ScanSetups(const char* folder);
    int FindSetupInsertPos(const std::string& path, int low, int high) const;
    // One rectangle "left,top,right,bottom" of the skin layout file, each value held to -32767..32767;
    // {0,0,10,10} and FALSE when it has none.
    BOOL ReadSkinRect(const char* section, const char* key, RECT& out) const;
    CEditorWnd* GetEditorWnd() const { return editor_.get(); }
    HWND GetEditorHwnd() const;

    // The export's dispatcher: the low 16 bits of the code, codes 1 to 12; never throws.
    LONG Dispatch(LONG operation, HostRecord* record) noexcept;

    // ---- Host request handlers ----
    LONG OnOpenInstance(HostRecord* record);
    LONG OnCloseInstance(HostRecord* record);
    LONG OnShowEditor(HostRecord* record);
    LONG OnHideEditor(HostRecord* record);
    LONG OnLoadState(HostRecord* record);
    LONG OnSaveState(HostRecord* record);
    LONG OnRender(HostRecord* record);
    LONG OnStart(HostRecord* record);
    LONG OnDropFile(HostRecord* record);
    LONG OnStop(HostRecord* record);
    LONG OnDrawPreview(HostRecord* record);
    LONG OnQuery() { return 2; }

    // ---- Shared values ----
    HMODULE Module() const { return module_; }
    HCURSOR Cursor(int index) const { return cursors_[index]; }
    char wavePath[MAX_PATH] = {};
    char setupPath[MAX_PATH] = {};
    char midiPath[MAX_PATH] = {};
    const std::string& ModulePath() const { return modulePath_; }
    const std::string& SkinLayoutPath() const { return skinLayoutPath_; }
    const std::string& BackgroundPath() const { return backgroundPath_; }
    const std::string& KnobsPath() const { return knobsPath_; }
    const std::string& SetupsFolder() const { return setupsFolder_; }
    const std::vector<std::string>& SetupList() const { return setupList_; }
    IDirectDraw4* DirectDraw() const { return directDraw_; }

  private:
    // The block behind a record's lpInstance when it is one this library opened and has not closed.
    PluginInstance* LiveInstance(const HostRecord* record);
    // Unbinds a live instance from the editor and frees it, on the editor window's thread.
    void CloseInstance(PluginInstance* block);
    // The editor window lives: a window goes when its host window is destroyed.
    bool HasEditorWindow() const;
    // Makes the editor window, under the record's host window, when there is none (or only a lost one).
    LONG CreateEditorWindow(HostRecord* record, CInstanceController* controller, LONG provisional);
    // Puts window in place of the editor window; the one before goes once no host hook uses it any more.
    void ReplaceEditor(std::unique_ptr<CEditorWnd> window);
    // Runs hook with the editor window, when there is one; from whichever thread the host calls on.
    template <typename Hook> void RunEditorHook(Hook hook);
    // Runs a host request's work on the editor window (binding it, showing or hiding it) on the window's
    // thread, which need not be the host's calling thread, and waits for it. Runs it here when the window or
    // its thread is gone.
    void OnEditorThread(const std::function<void()>& work);
    // A zeroed block recorded in lpInstance and among the live ones, its engine opened (answer).
    PluginInstance* NewInstance(HostRecord* record, LONG& answer);
    PluginInstance* OpenCopy(HostRecord* record, PluginInstance* source, LONG& answer);
    PluginInstance* OpenFresh(HostRecord* record, LONG& answer);

    HMODULE module_;
    HCURSOR cursors_[kAppCursorCount] = {};
    std::string modulePath_;
    std::string skinLayoutPath_;
    std::string backgroundPath_;
    std::string knobsPath_;
    std::string setupsFolder_;
    std::vector<std::string> setupList_;
    IDirectDraw4* directDraw_ = nullptr;
    std::unique_ptr<CEditorWnd> editor_;
    // The editor window as the host hooks (render, start, stop) see it, and how many of them are using it.
    std::atomic<CEditorWnd*> hookedEditor_{nullptr};
    std::atomic<int> hooksRunning_{0};
    std::mutex liveMutex_;
    std::unordered_set<PluginInstance*> live_;
};
