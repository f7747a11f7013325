// libFuzzer target: CDIB reads any bytes as a BMP file, then draws what it accepted in every way it can
// (whole, a part, stretched, keyed, grey) onto a small canvas.
#include <cstddef>
#include <cstdint>

#include "drummachine/graphics/CDIB.h"
#include "platform/msgbox.h"

namespace {

struct Canvas {
    HBITMAP bitmap = nullptr;
    CDC dc;
    Canvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = 24;
        info.bmiHeader.biHeight = 24;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc.CreateCompatibleDC(nullptr);
        ::SelectObject(dc.m_hDC, bitmap);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
        return true;
    }();
    static Canvas canvas;
    (void)quiet;
    CMemFile file(data, UINT(size));
    CDIB dib;
    if (!dib.Read(file))
        return 0;
    dib.Draw(&canvas.dc, -3, 2);
    dib.DrawPart(&canvas.dc, 1, 1, 9, 7, 2, 1);
    dib.DrawStretched(&canvas.dc, 0, 0, 23, 17, 1, 0, dib.GetWidth(), dib.GetHeight());
    dib.DrawKeyed(&canvas.dc, 4, -1);
    dib.DrawGrey(&canvas.dc, -2, 5);
    return 0;
}
