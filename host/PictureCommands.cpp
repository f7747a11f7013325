// tonahost preview and screenshot: the plug-in's pattern thumbnail drawn into a memory DC, and its editor
// shown on the virtual desktop; both written as PNG files. Host thread.
#include <cmath>

#include "host/Commands.h"
#include "host/HostSession.h"
#include "platform/screenshot.h"

namespace {

// The host's track colour behind a thumbnail.
constexpr COLORREF kPreviewBackground = RGB(232, 232, 232);
constexpr double kBeatsInFourBars = 16.0;

int WritePicture(const platform::Image& image, const std::string& path) {
    if (!platform::WritePng(image, path))
        return ReportFailure("cannot write '" + path + "'");
    return 0;
}

// A 32-bit top-down DIB section selected into a memory DC; both go when the object does.
class PreviewCanvas {
  public:
    PreviewCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc_ != nullptr && bitmap_ != nullptr) {
            previous_ = SelectObject(dc_, bitmap_);
            HBRUSH brush = CreateSolidBrush(kPreviewBackground);
            const RECT all{0, 0, width, height};
            FillRect(dc_, &all, brush);
            DeleteObject(brush);
        }
    }
    ~PreviewCanvas() {
        if (previous_ != nullptr)
            SelectObject(dc_, previous_);
        if (bitmap_ != nullptr)
            DeleteObject(bitmap_);
        if (dc_ != nullptr)
            DeleteDC(dc_);
    }
    PreviewCanvas(const PreviewCanvas&) = delete;
    PreviewCanvas& operator=(const PreviewCanvas&) = delete;

    bool Ready() const { return dc_ != nullptr && bitmap_ != nullptr; }
    HDC Dc() const { return dc_; }

  private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

} // namespace

int RunPreview(const HostOptions& options) {
    const double seconds = options.secondsGiven ? options.seconds : kBeatsInFourBars * 60.0 / options.tempo;
    const double endSample = std::round(seconds * options.rate);
    if (endSample < 1.0 || endSample > double(INT32_MAX))
        return ReportFailure("--seconds: the range must hold from one sample to 2^31 samples");
    std::string error;
    auto session = HostSession::Start(options, error);
    if (!session)
        return ReportFailure(error);
    PreviewCanvas canvas(options.width, options.height);
    if (!canvas.Ready())
        return ReportFailure("cannot make a picture of " + std::to_string(options.width) + " x " +
                             std::to_string(options.height) + " pixels");
    PreviewArea area{};
    area.width = options.width;
    area.height = options.height;
    area.startSample = 0;
    area.endSample = LONG(endSample);
    if (session->Instance().DrawPreview(canvas.Dc(), area) == 0)
        return ReportFailure(session->Instance().Library().FileName() + " drew no preview");
    HostWindow::Pump();
    platform::Image image;
    if (!platform::CaptureDC(canvas.Dc(), image))
        return ReportFailure("cannot read the preview's pixels");
    return WritePicture(image, options.output);
}

int RunScreenshot(const HostOptions& options) {
    std::string error;
    auto session = HostSession::Start(options, error);
    if (!session)
        return ReportFailure(error);
    session->Window().Show();
    PluginInstance& instance = session->Instance();
    if (instance.ShowEditor() == 0)
        return ReportFailure(instance.Library().FileName() + " could not show its editor");
    session->Window().FitTo(instance.EditorWindow());
    if (options.pointer) {
        POINT rest{options.pointer->first, options.pointer->second};
        ClientToScreen(instance.EditorWindow(), &rest);
        platform::InjectMouseMove(rest);
    }
    // Long enough for an editor's opening animation to end (the bassline's runs about 0.7 s), and for a
    // tool-tip under a pointer that rests there to show (after half a second).
    HostWindow::PumpFor(1000);
    platform::Image image;
    auto failure = CaptureEditor(instance.EditorWindow(), image);
    instance.HideEditor();
    HostWindow::Pump();
    if (failure)
        return ReportFailure(*failure);
    return WritePicture(image, options.output);
}
