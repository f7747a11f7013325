// The English sentence for each DirectDraw result code, shown when the editor's DirectDraw set-up fails.
#include <algorithm>
#include <array>

#include "drummachine/graphics/DirectDrawBitmap.h"

namespace {

// Pairs a DirectDraw result code with its sentence. The text members point to string literals with
// static storage, so any pointer handed out by DirectDrawErrorText stays valid for the program's
// lifetime and must never be freed.
struct ErrorText {
    // This is compared as a signed HRESULT. Failure codes have the high bit set and so sort below
    // DD_OK (zero), which puts DD_OK at the end of the sorted table.
    HRESULT code;
    const char* text;
};

// Sorted by code once, then searched by halving.
constexpr ErrorText kTexts[] = {
    {DD_OK, "The request completed successfully."},
    {DDERR_ALREADYINITIALIZED, "The object has already been initialized."},
    {DDERR_CANNOTATTACHSURFACE, "The surface cannot be attached to the requested surface."},
    {DDERR_CANNOTDETACHSURFACE, "The surface cannot be detached from the requested surface."},
    {DDERR_CURRENTLYNOTAVAIL, "No support is currently available."},
    {DDERR_EXCEPTION, "An exception was encountered while performing the requested operation."},
    {DDERR_GENERIC, "There is an undefined error condition."},
    {DDERR_HEIGHTALIGN, "The height of the provided rectangle is not a multiple of the required alignment."},
    {DDERR_INCOMPATIBLEPRIMARY,
     "The primary surface creation request does not match the existing primary surface."},
    {DDERR_INVALIDCAPS, "One or more of the capability bits passed to the callback function are incorrect."},
    {DDERR_INVALIDCLIPLIST, "DirectDraw does not support the provided clip list."},
    {DDERR_INVALIDMODE, "DirectDraw does not support the requested mode."},
    {DDERR_INVALIDOBJECT, "DirectDraw received a pointer that was an invalid DirectDraw object."},
    {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the method are incorrect."},
    {DDERR_INVALIDPIXELFORMAT, "The pixel format was invalid as specified."},
    {DDERR_INVALIDRECT, "The provided rectangle was invalid."},
    {DDERR_LOCKEDSURFACES, "One or more surfaces are locked, preventing the operation."},
    {DDERR_NO3D, "No 3D hardware or emulation is present."},
    {DDERR_NOALPHAHW, "No alpha acceleration hardware is present or available."},
    {DDERR_NOCLIPLIST, "No clip list is available."},
    {DDERR_NOCOLORCONVHW, "No color-conversion hardware is present or available."},
    {DDERR_NOCOOPERATIVELEVELSET,
     "A create function is called without the IDirectDraw2::SetCooperativeLevel method being called."},
    {DDERR_NOCOLORKEY, "The surface does not currently have a color key."},
    {DDERR_NOCOLORKEYHW, "There is no hardware support for the destination color key."},
    {DDERR_NODIRECTDRAWSUPPORT, "DirectDraw support is not possible with the current display driver."},
    {DDERR_NOEXCLUSIVEMODE,
     "The operation requires the application to have exclusive mode, but it does not."},
    {DDERR_NOFLIPHW, "Flipping visible surfaces is not supported."},
    {DDERR_NOGDI, "No GDI is present."},
    {DDERR_NOMIRRORHW, "No mirroring hardware is present or available."},
    {DDERR_NOTFOUND, "The requested item was not found."},
    {DDERR_NOOVERLAYHW, "No overlay hardware is present or available."},
    {DDERR_NORASTEROPHW, "No appropriate raster operation hardware is present or available."},
    {DDERR_NOROTATIONHW, "No rotation hardware is present or available."},
    {DDERR_NOSTRETCHHW, "There is no hardware support for stretching."},
    {DDERR_NOT4BITCOLOR,
     "The surface does not use a 4-bit color palette and the requested operation requires one."},
    {DDERR_NOT4BITCOLORINDEX,
     "The surface does not use a 4-bit color index palette and the requested operation "
     "requires one."},
    {DDERR_NOT8BITCOLOR,
     "The surface does not use an 8-bit color palette and the requested operation requires one."},
    {DDERR_NOTEXTUREHW,
     "The operation cannot be carried out because no texture-mapping hardware is present or "
     "available."},
    {DDERR_NOVSYNCHW, "There is no hardware support for vertical blank synchronized operations."},
    {DDERR_NOZBUFFERHW, "There is no hardware support for z-buffers."},
    {DDERR_NOZOVERLAYHW,
     "The overlay surfaces cannot be z-layered because the hardware does not support z-ordering "
     "of overlays."},
    {DDERR_OUTOFCAPS, "The hardware needed for the requested operation has already been allocated."},
    {DDERR_OUTOFMEMORY, "DirectDraw does not have enough memory to perform the operation."},
    {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough display memory to perform the operation."},
    {DDERR_OVERLAYCANTCLIP, "The hardware does not support clipped overlays."},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE,
     "An attempt was made to have more than one color key active on an overlay."},
    {DDERR_PALETTEBUSY, "Access to this palette is refused because the palette is locked by another thread."},
    {DDERR_COLORKEYNOTSET, "No source color key is specified for this operation."},
    {DDERR_SURFACEALREADYATTACHED,
     "An attempt was made to attach a surface to another surface to which it is "
     "already attached."},
    {DDERR_SURFACEALREADYDEPENDENT,
     "An attempt was made to make a surface a dependency of another surface to which "
     "it is already dependent."},
    {DDERR_SURFACEBUSY, "Access to the surface is refused because the surface is locked by another thread."},
    {DDERR_CANTLOCKSURFACE,
     "Access to this surface is refused because an attempt was made to lock the primary "
     "surface without DCI support."},
    {DDERR_SURFACEISOBSCURED, "Access to the surface is refused because the surface is obscured."},
    {DDERR_SURFACELOST,
     "Access to the surface is refused because the surface memory is gone. The DirectDrawSurface "
     "object representing this surface should have the IDirectDrawSurface3::Restore method called "
     "on it."},
    {DDERR_SURFACENOTATTACHED, "The requested surface is not attached."},
    {DDERR_TOOBIGHEIGHT, "The height requested by DirectDraw is too large."},
    {DDERR_TOOBIGSIZE,
     "The size requested by DirectDraw is too large. However, the individual height and width are "
     "valid sizes."},
    {DDERR_TOOBIGWIDTH, "The width requested by DirectDraw is too large."},
    {DDERR_UNSUPPORTED, "The operation is not supported."},
    {DDERR_UNSUPPORTEDFORMAT, "The FourCC format requested is not supported by DirectDraw."},
    {DDERR_UNSUPPORTEDMASK, "The bitmask in the pixel format requested is not supported by DirectDraw."},
    {DDERR_VERTICALBLANKINPROGRESS, "A vertical blank is in progress."},
    {DDERR_WASSTILLDRAWING,
     "The previous blit operation that is transferring information to or from this surface is "
     "incomplete."},
    {DDERR_XALIGN, "The provided rectangle was not horizontally aligned on a required boundary."},
    {DDERR_INVALIDDIRECTDRAWGUID,
     "The globally unique identifier (GUID) passed to the DirectDrawCreate function is "
     "not a valid DirectDraw driver identifier."},
    {DDERR_DIRECTDRAWALREADYCREATED,
     "A DirectDraw object representing this driver has already been created for this "
     "process."},
    {DDERR_NODIRECTDRAWHW,
     "Hardware-only DirectDraw object creation is not possible; the driver does not support any "
     "hardware."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "This process has already created a primary surface."},
    {DDERR_NOEMULATION, "Software emulation is not available."},
    {DDERR_REGIONTOOSMALL, "The region passed to the IDirectDrawClipper::GetClipList method is too small."},
    {DDERR_CLIPPERISUSINGHWND,
     "An attempt was made to set a clip list for a DirectDrawClipper object that is "
     "already monitoring a window handle."},
    {DDERR_NOCLIPPERATTACHED, "No DirectDrawClipper object is attached to the surface object."},
    {DDERR_NOHWND,
     "Clipper notification requires a window handle, or no window handle has been previously set as "
     "the cooperative level window handle."},
    {DDERR_HWNDSUBCLASSED,
     "DirectDraw is prevented from restoring state because the DirectDraw cooperative level "
     "window handle has been subclassed."},
    {DDERR_HWNDALREADYSET,
     "The DirectDraw cooperative level window handle has already been set. It cannot be reset "
     "while the process has surfaces or palettes created."},
    {DDERR_NOPALETTEATTACHED, "No palette object is attached to this surface."},
    {DDERR_NOPALETTEHW, "There is no hardware support for 16- or 256-color palettes."},
    {DDERR_BLTFASTCANTCLIP,
     "A DirectDrawClipper object is attached to a source surface that has passed into a call "
     "to the IDirectDrawSurface::BltFast method."},
    {DDERR_NOBLTHW, "No blitter hardware is present."},
    {DDERR_NODDROPSHW, "No DirectDraw raster operation hardware is available."},
    {DDERR_OVERLAYNOTVISIBLE, "The overlay position was asked for while the overlay is hidden."},
    {DDERR_NOOVERLAYDEST, "The overlay position was asked for on an overlay that has no destination."},
    {DDERR_INVALIDPOSITION, "The position of the overlay on the destination is no longer legal."},
    {DDERR_NOTAOVERLAYSURFACE, "An overlay component is called for a non-overlay surface."},
    {DDERR_EXCLUSIVEMODEALREADYSET,
     "An attempt was made to set the cooperative level when it was already set to "
     "exclusive."},
    {DDERR_NOTFLIPPABLE, "An attempt has been made to flip a surface that cannot be flipped."},
    {DDERR_CANTDUPLICATE,
     "Primary and 3D surfaces, or surfaces that are implicitly created, cannot be duplicated."},
    {DDERR_NOTLOCKED, "An attempt was made to unlock a surface that was not locked."},
    {DDERR_CANTCREATEDC, "Windows cannot create any more device contexts."},
    {DDERR_NODC, "No device context has ever been created for this surface."},
    {DDERR_WRONGMODE, "This surface cannot be restored because it was created in a different mode."},
    {DDERR_IMPLICITLYCREATED, "The surface cannot be restored because it is an implicitly created surface."},
    {DDERR_NOTPALETTIZED, "The surface being used is not a palette-based surface."},
    {DDERR_UNSUPPORTEDMODE, "The display is currently in an unsupported mode."},
    {DDERR_NOMIPMAPHW, "No mipmap-capable texture mapping hardware is present or available."},
    {DDERR_INVALIDSURFACETYPE,
     "The requested operation could not be performed because the surface was of the wrong "
     "type."},
    {DDERR_NOOPTIMIZEHW, "The device does not support optimized surfaces."},
    {DDERR_NOTLOADED, "The surface is an optimized surface, but it has not yet been allocated any memory."},
    {DDERR_NOFOCUSWINDOW,
     "An attempt was made to create or set a device window without first setting the focus "
     "window."},
    {DDERR_DCALREADYCREATED,
     "A device context has already been returned for this surface. Only one device context "
     "can be retrieved for each surface."},
    {DDERR_NONONLOCALVIDMEM,
     "An attempt was made to allocate non-local video memory from a device that does not "
     "support non-local video memory."},
    {DDERR_CANTPAGELOCK, "An attempt to page lock a surface failed."},
    {DDERR_CANTPAGEUNLOCK, "An attempt to page unlock a surface failed."},
    {DDERR_NOTPAGELOCKED, "An attempt was made to page unlock a surface with no outstanding page locks."},
    {DDERR_MOREDATA, "There is more data available than the specified buffer size can hold."},
    {DDERR_VIDEONOTACTIVE, "The video port is not active."},
    {DDERR_DEVICEDOESNTOWNSURFACE,
     "Surfaces created by one direct draw device cannot be used directly by another "
     "direct draw device."},
    {DDERR_NOTINITIALIZED,
     "An attempt was made to call an interface method of a DirectDraw object created by "
     "CoCreateInstance before the object was initialized."},
};
// The count is tied to the number of codes the header promises. Adding or removing an entry fails
// to compile until this number, and the promise, change with it. If two entries ever shared a
// code, std::sort, which is not stable, would leave it unspecified which of their texts the lookup
// returns.
static_assert(std::size(kTexts) == 108);

using Table = std::array<ErrorText, std::size(kTexts)>;

// Builds the sorted copy once, on the first call. Initialising a function-local static happens
// exactly once, even with concurrent first calls. A copy is needed because kTexts is constexpr and
// so cannot be sorted in place.
const Table& SortedTexts() {
    static const Table sorted = [] {
        // Value-initialised, then overwritten entry for entry by the copy below. The array's size
        // equals the table's, so nothing is left over.
        Table table{};
        std::copy(std::begin(kTexts), std::end(kTexts), table.begin());
        // Ascending by signed code. The lookup's lower_bound must use this same comparison, or the
        // halving search would step past entries that are present.
        std::sort(table.begin(), table.end(),
                  [](const ErrorText& a, const ErrorText& b) { return a.code < b.code; });
        return table;
    }();
    // A reference to the static table, valid until the program ends. Callers never receive a table
    // that is still being built.
    return sorted;
}

} // namespace

// Finds the code by halving the sorted table. For 108 entries that takes at most 7 comparisons,
// instead of walking the list in declaration order.
const char* DirectDrawErrorText(HRESULT code) {
    const Table& table = SortedTexts();
    // lower_bound gives the first entry whose code is not less than the one asked for. A code
    // falling between two table codes lands on the larger one, so the equality check below is what
    // rejects it.
    auto found = std::lower_bound(table.begin(), table.end(), code,
                                  [](const ErrorText& entry, HRESULT value) { return entry.code < value; });
    // The end comes back for a code above every entry. Any positive HRESULT is such a code, since
    // DD_OK is the table's largest. A mismatch is a code between table entries or below the
    // smallest one.
    if (found == table.end() || found->code != code)
        return "unknown direct draw error code";
    // A pointer to a string literal: it needs no freeing and stays valid after the call.
    return found->text;
}
