//===- view/link_object.cpp - The link object the chart adapter makes -------===//

#include "view/link_object.h"

#include "foundation/installed_service.h"

// {5F1C6E30-3B7D-4C21-9A64-1E8B7C02D531}
const IID IID_IZtLink = {0x5F1C6E30, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};
// {5F1C6E31-3B7D-4C21-9A64-1E8B7C02D531}
const IID IID_IZtChartLink = {0x5F1C6E31, 0x3B7D, 0x4C21, {0x9A, 0x64, 0x1E, 0x8B, 0x7C, 0x02, 0xD5, 0x31}};

namespace {

// Constant initialisation means the holder exists before any dynamic initialiser runs, so start-up
// code may install a maker at any point.
constinit InstalledService<LinkObjectMaker> g_linkObjectMaker{"the link object maker"};

} // namespace

void SetLinkObjectMaker(LinkObjectMaker maker) noexcept {
    g_linkObjectMaker.Install(maker);
}

HRESULT NewLinkObject(IZtLink** link) noexcept {
    if (link == nullptr) {
        return E_POINTER;
    }
    *link = nullptr;
    // The maker is read once into a local, so the null test and the call use the same pointer.
    const LinkObjectMaker maker = g_linkObjectMaker.Get();
    return maker != nullptr ? maker(link) : CLASS_E_CLASSNOTAVAILABLE;
}
