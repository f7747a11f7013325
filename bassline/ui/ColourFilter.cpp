// The 3 x 3 colour filter and the blur.
#include "bassline/ui/ColourFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Adds up the kernel weights. When withMatrix is set, it multiplies that sum by the sum of the
// matrix and divides by 3. For a blur of amount 4 the kernel sums to 255 and the matrix to 765, so
// the divisor is 255 * 765 / 3 = 65025. A flat patch of value v then gives 255 * v * 255 / 65025 =
// v, which leaves the patch unchanged.
int FilterDivisor(const ColourFilter& filter, bool withMatrix) {
    int d = 0;
    for (const auto& row : filter.kernel)
        for (int k : row)
            d += k;
    if (withMatrix) {
        int m = 0;
        for (const auto& row : filter.matrix)
            for (int v : row)
                m += v;
        // The multiplication comes before the integer division, so only the final result is
        // truncated.
        d = d * m / 3;
    }
    // A zero divisor is swapped for 155, so the division in ApplyFilter3x3 never divides by zero.
    return d == 0 ? 155 : d;
}

void ApplyFilter3x3(const TQBitmap& bitmap, HDC canvas, const ColourFilter& filter) {
    const int width = bitmap.Width(), height = bitmap.Height(), stride = bitmap.Stride();
    if (width <= 0 || height <= 0)
        return;
    // Takes a private copy of every row at the bitmap's stride. The filter reads only this
    // unchanged source while it writes into out.
    std::vector<std::uint8_t> source(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(source.data() + static_cast<std::size_t>(y) * stride, bitmap.Row(y),
                    static_cast<std::size_t>(stride));
    // Out starts as the source. Pixels the filter does not write keep their values, and that
    // covers whole pictures below 3 x 3.
    std::vector<std::uint8_t> out = source;
    // Gives the address of pixel (x, y). Each pixel takes 3 bytes, and rows start at multiples of
    // the stride.
    auto at = [stride](std::vector<std::uint8_t>& rows, int x, int y) {
        return rows.data() + static_cast<std::size_t>(y) * stride + 3 * x;
    };
    // The border rule reads column width - 3 and row height - 2: only pictures of 3 x 3 and more have them.
    if (width >= 3 && height >= 3) {
        const int d = FilterDivisor(filter, true);
        for (int y = 1; y <= height - 2; ++y)
            for (int x = 1; x <= width - 2; ++x) {
                long long sum[3] = {0, 0, 0}; // red, green, blue
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const std::uint8_t* p = at(source, x + j - 1, y + i - 1);
                        const int k = filter.kernel[i][j];
                        // The bytes are stored blue, green, red, so p[2] is the red byte.
                        sum[0] += static_cast<long long>(k) * p[2];
                        sum[1] += static_cast<long long>(k) * p[1];
                        sum[2] += static_cast<long long>(k) * p[0];
                    }
                std::uint8_t* o = at(out, x, y);
                for (int c = 0; c < 3; ++c) {
                    // Row c of the matrix mixes the three kernel sums. The mix is divided by the
                    // shared divisor, and then the channel's offset is added.
                    const long long v = (sum[0] * filter.matrix[c][0] + sum[1] * filter.matrix[c][1] +
                                         sum[2] * filter.matrix[c][2]) /
                                            d +
                                        filter.offset[c];
                    // Channel c goes back to byte 2 - c to keep the blue, green, red order,
                    // clamped to 0..255.
                    o[2 - c] = static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 255));
                }
            }
        // Fills the edge columns of rows 0 to height - 3 from their neighbours. With width 5,
        // column 0 takes column 1, and columns 3 and 4 both take column 2.
        for (int y = 0; y <= height - 3; ++y) {
            std::memcpy(at(out, 0, y), at(out, 1, y), 3);
            std::memcpy(at(out, width - 2, y), at(out, width - 3, y), 3);
            std::memcpy(at(out, width - 1, y), at(out, width - 3, y), 3);
        }
        // Rows 0 and height - 1 are then replaced whole by rows 1 and height - 2.
        for (int x = 0; x < width; ++x) {
            std::memcpy(at(out, x, 0), at(out, x, 1), 3);
            std::memcpy(at(out, x, height - 1), at(out, x, height - 2), 3);
        }
    }
    // Draws out top-down at 0, 0 with the bitmap's own header. The bitmap's pixels stay unchanged.
    SetDIBitsToDevice(canvas, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), out.data(), &bitmap.Header(), DIB_RGB_COLORS);
}

ColourFilter BuildBlurKernel(int amount) {
    // The amount is capped at 31, which keeps the centre weight 255 - 8 * n at 7 or more.
    const int n = std::min(amount, 31);
    ColourFilter filter{};
    for (auto& row : filter.kernel)
        for (int& k : row)
            k = n;
    // The eight neighbours weigh n each and the centre makes up the rest, so the kernel always
    // sums to 255. Amount 10 gives 10 around and 175 in the centre.
    filter.kernel[1][1] = 255 - 8 * n;
    // A scaled identity matrix keeps each channel apart. The offsets stay 0 from the value
    // initialisation.
    for (int c = 0; c < 3; ++c)
        filter.matrix[c][c] = 255;
    return filter;
}

void BlurBitmap(const TQBitmap& bitmap, HDC canvas, int amount) {
    ApplyFilter3x3(bitmap, canvas, BuildBlurKernel(amount));
}
