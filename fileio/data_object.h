//===- fileio/data_object.h - The OLE data-object base -------------*- C++ -*-===//
//
// The system hands data to other programs through OLE uniform data transfer: data
// objects on the OLE clipboard and in drags out of the sheet view. CSSDataObject is
// the base of every such object: its subclass lists a fixed set of clipboard formats
// and renders each on demand into global memory; the base answers the IDataObject
// calls around that (queries, enumeration, advise sinks) and starts drags.
//
// DataObjectRef is the other side: what receivers (drop targets, paste) hold of a
// foreign data object while they look at it.
//
// Every OLE class of the module is a ComObject (ctlframe/com_object.h), which keeps
// the delegating IUnknown for aggregation and the module's count of live objects.
// Everything runs on the user-interface thread; no exception leaves a COM method.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"

#include <objidl.h>
#include <windows.h>

class CSSDropSource;

/// Fills `format` for a clipboard format: no target device, DVASPECT_CONTENT, index -1,
/// and the medium the format travels in (TYMED_GDI for CF_BITMAP and CF_PALETTE,
/// TYMED_MFPICT for CF_METAFILEPICT, TYMED_ENHMF for CF_ENHMETAFILE, TYMED_HGLOBAL
/// for every other format).
void FillFormatEtc(CLIPFORMAT clipFormat, FORMATETC& format);

/// A data object whose formats its subclass lists and renders.
///
/// Invariants: m_adviseHolder is null until the first DAdvise, then holds a reference.
class CSSDataObject : public ComObject<IDataObject> {
public:
    // IDataObject
    /// QueryGetData first; a request whose media include TYMED_HGLOBAL gets the block
    /// RenderFormat makes (its result is the answer), any other DV_E_FORMATETC.
    STDMETHODIMP GetData(FORMATETC* request, STGMEDIUM* medium) override;
    /// E_NOTIMPL; subclasses may render into the caller's medium.
    STDMETHODIMP GetDataHere(FORMATETC* request, STGMEDIUM* medium) override;
    /// S_OK for an offered clipboard format, whatever the aspect, medium and index;
    /// DV_E_FORMATETC otherwise.
    STDMETHODIMP QueryGetData(FORMATETC* request) override;
    /// DATA_S_SAMEFORMATETC.
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* request, FORMATETC* canonical) override;
    /// E_NOTIMPL; subclasses may take data.
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    /// A CSSEnumFormatEtc from the first format for DATADIR_GET; E_NOTIMPL for any
    /// other direction.
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    /// Passed to the data advise holder, made on first use.
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    /// OLE_E_NOCONNECTION before any DAdvise.
    STDMETHODIMP DUnadvise(DWORD connection) override;
    /// A null enumerator and S_OK before any DAdvise.
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** enumerator) override;

    /// The number of formats offered.
    virtual int FormatCount() = 0;
    /// Renders one format into a new global block (the caller's); an HRESULT.
    virtual HRESULT RenderFormat(CLIPFORMAT format, HGLOBAL* block) = 0;
    /// The format at index (0 to FormatCount() - 1).
    virtual CLIPFORMAT FormatAt(int index) = 0;

    /// Starts an OLE drag of this object with `source` once the pointer has left
    /// `start` (screen coordinates; null: the cursor's position), widened by
    /// "DragMinDist" on every side when empty, or the button was held long enough.
    /// The effect the drop had; 0 when no drag started or it failed.
    DWORD DoDragDrop(DWORD allowedEffects, const RECT* start, CSSDropSource& source);

    /// The window a drag of this object starts from.
    void SetOwnerWindow(HWND owner) noexcept { m_owner = owner; }
    HWND GetOwnerWindow() const noexcept { return m_owner; }

    /// Whether `format` is one of the offered formats.
    bool OffersFormat(CLIPFORMAT format);

protected:
    explicit CSSDataObject(IUnknown* outer = nullptr) noexcept : ComObject(outer) {}
    ~CSSDataObject() override;

    /// IDataObject.
    void* FindInterface(REFIID interfaceId) override;

private:
    HWND m_owner = nullptr;
    IDataAdviseHolder* m_adviseHolder = nullptr;
};

/// The formats of a data object, as they are at each call.
///
/// Invariants: m_data holds a reference for the enumerator's life.
class CSSEnumFormatEtc final : public ComObject<IEnumFORMATETC> {
public:
    /// An enumerator over `data` (referenced) starting at `index`.
    CSSEnumFormatEtc(CSSDataObject& data, int index) noexcept;
    ~CSSEnumFormatEtc() override;

    /// Up to `count` formats from the current one; S_FALSE when fewer were left.
    STDMETHODIMP Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    /// Passes over up to `count` formats; S_FALSE when fewer were left.
    STDMETHODIMP Skip(ULONG count) override;
    STDMETHODIMP Reset() override;
    /// A new enumerator over the same object at the same format.
    STDMETHODIMP Clone(IEnumFORMATETC** clone) override;

protected:
    void* FindInterface(REFIID interfaceId) override;

private:
    /// The formats from the current one to the last.
    ULONG FormatsLeft();

    CSSDataObject& m_data;
    int m_index;
};

/// A foreign data object that a receiver looks at.
///
/// Invariants: m_data is released on detach only when m_releaseOnDetach says so.
class DataObjectRef {
public:
    DataObjectRef() = default;
    DataObjectRef(IDataObject* data, bool releaseOnDetach) noexcept { Attach(data, releaseOnDetach); }
    DataObjectRef(const DataObjectRef&) = delete;
    DataObjectRef& operator=(const DataObjectRef&) = delete;
    ~DataObjectRef() { Release(); }

    /// Holds `data` in place of what it held (released when its flag said so).
    void Attach(IDataObject* data, bool releaseOnDetach) noexcept;
    /// The data object, with a reference added when asked.
    IDataObject* GetInterface(bool addReference) const noexcept;
    /// Whether the object offers `clipFormat`: QueryGetData with `format`, or with one
    /// made for the format that allows every medium, answering S_OK.
    bool IsFormatAvailable(CLIPFORMAT clipFormat, const FORMATETC* format = nullptr) const noexcept;
    /// Releases the object when the flag says so, and forgets it.
    void Release() noexcept;

private:
    IDataObject* m_data = nullptr;
    bool m_releaseOnDetach = false;
};
