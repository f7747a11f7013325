// Writing the layout file and the two skin pictures.
#include "content/SkinFiles.h"

#include "content/SkinBmp.h"
#include "content/SkinLayout.h"
#include "content/SkinPainter.h"
#include "content/WaveBytes.h"

namespace content {

std::optional<std::string> WriteSkinFiles(const std::string& folder) {
    const std::string layout = SkinLayoutText();
    // The files are written in order: the layout, then the off picture, then the on picture. The
    // first failure is returned at once and files already written stay on disk; the last write's
    // result is returned as it is.
    if (auto failure = WriteFileBytes(folder + "/" + kSkinLayoutFile,
                                      std::vector<std::uint8_t>(layout.begin(), layout.end())))
        return failure;
    if (auto failure = WriteFileBytes(folder + "/" + kSkinOffFile, EncodeBmpFile(PaintSkin(SkinLook::Off))))
        return failure;
    return WriteFileBytes(folder + "/" + kSkinOnFile, EncodeBmpFile(PaintSkin(SkinLook::On)));
}

} // namespace content
