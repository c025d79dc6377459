//===- view/link_object.h - The link object the chart adapter makes -*- C++ -*-===//
//
// The link object keeps another component supplied with a workbook range: its client
// hands it an IDataObject, a clipboard format and a reference, and the object pushes
// the range's tab-separated text into the client with SetData whenever the range
// changes and whenever the client asks.
//
// The object lives in the control (its class factory serves it to any program), but
// the chart adapter here needs one whether or not the module is registered: start-up
// installs the control's maker of in-module link objects, and NewLinkObject makes one
// through it without the registry.
//
// IZtLink is one of the module's private interfaces (no type library entry), declared
// here because the view's chart adapter calls it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <objidl.h>
#include <windows.h>

/// The link object's interface; also answered under IID_IZtChartLink, the id the
/// chart object asks for.
extern const IID IID_IZtLink;
extern const IID IID_IZtChartLink;
struct IZtLink : public IUnknown {
    /// Links the range `reference` of the open workbook named `bookName` (the workbook
    /// need not be open yet) and pushes its text to `client` in `format` (CF_TEXT or
    /// "Harbrook Text Format"): DV_E_FORMATETC for another format, E_OUTOFMEMORY,
    /// E_INVALIDARG or E_UNEXPECTED when the link cannot be made. A previous
    /// connection is dropped first.
    virtual HRESULT STDMETHODCALLTYPE ConnectByName(IDataObject* client, UINT format, const char* bookName,
                                                    const char* reference) = 0;
    /// Drops the link and the client: S_FALSE when there was neither.
    virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
    /// Pushes the text now: S_FALSE when not connected, E_UNEXPECTED when the client
    /// refused it.
    virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
    /// ConnectByName for a workbook of the module given by its address (a CSSBook).
    virtual HRESULT STDMETHODCALLTYPE ConnectToBook(IDataObject* client, UINT format, void* book,
                                                    const char* reference) = 0;
};

/// The clipboard format that the link object and the chart exchange plain values in.
inline constexpr const char* kHarbrookTextFormatName = "Harbrook Text Format";

/// Makes a new, unconnected link object with one reference on its IZtLink.
using LinkObjectMaker = HRESULT (*)(IZtLink** link);

/// Installs the maker (start-up: the control's in-module link objects; null: none).
void SetLinkObjectMaker(LinkObjectMaker maker) noexcept;

/// A new, unconnected link object (one reference) through the installed maker, without
/// the registry; *link is null on failure, and CLASS_E_CLASSNOTAVAILABLE is the answer
/// when no maker is installed.
HRESULT NewLinkObject(IZtLink** link) noexcept;
