//===- control/url_download.h - Downloading a workbook's address -----*- C++ -*-===//
//
// The control loads a workbook from an Internet address by downloading it into the
// local Internet cache through the system's URL moniker service ("urlmon.dll", loaded
// at the first download) and reading the cached file like any workbook file.
// UrlDownloadCallback performs the download and is its binding status callback.
//
// It lives inside the control and shares the control's reference count. Two things
// the service would otherwise let through are failures here: an HTTP error status
// (the service reports a 404 as success, its error page in the cache, unless the
// callback asks IHttpNegotiate for the status), and, in safe mode, an address that is
// not http or https (a file: address or a bare path would let a page read local
// workbooks through the control).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <urlmon.h>
#include <windows.h>

/// Whether the address is an http or https one (case-insensitive scheme).
bool IsWebAddress(const wchar_t* address) noexcept;

class UrlDownloadCallback final : public IBindStatusCallback, public IHttpNegotiate {
public:
    /// The local file buffer the control passes to Download.
    static constexpr DWORD kLocalPathSize = 260;

    /// `owner` answers QueryInterface (beyond the callback's own interfaces), AddRef
    /// and Release; it outlives the callback.
    explicit UrlDownloadCallback(IUnknown& owner) noexcept : m_owner(owner) {}
    UrlDownloadCallback(const UrlDownloadCallback&) = delete;
    UrlDownloadCallback& operator=(const UrlDownloadCallback&) = delete;
    /// Frees "urlmon.dll" when it was loaded.
    virtual ~UrlDownloadCallback();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner.Release(); }

    // IBindStatusCallback: the binding information is left as the service supplies
    // it; no progress is shown and a download cannot be cancelled.
    STDMETHODIMP OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    STDMETHODIMP GetPriority(LONG*) override { return S_OK; }
    STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
    STDMETHODIMP OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    /// Keeps the binding's result.
    STDMETHODIMP OnStopBinding(HRESULT result, LPCWSTR) override;
    STDMETHODIMP GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
    STDMETHODIMP OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // IHttpNegotiate: no headers of its own; the response's status is kept.
    STDMETHODIMP BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) override;
    STDMETHODIMP OnResponse(DWORD status, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) override;

    /// Downloads the address into the cache and names the cached file in `localPath`
    /// (`size` characters). E_FAIL when the service is not available; E_ACCESSDENIED
    /// for an address other than http or https in safe mode; INET_E_OBJECT_NOT_FOUND
    /// or INET_E_DOWNLOAD_FAILURE for an HTTP error status; otherwise the service's
    /// failure from the call or from the end of its binding.
    virtual HRESULT Download(const wchar_t* address, wchar_t* localPath, DWORD size);

private:
    using DownloadFunction = HRESULT(WINAPI*)(IUnknown*, LPCWSTR, LPWSTR, DWORD, DWORD, IBindStatusCallback*);

    IUnknown& m_owner;
    HMODULE m_library = nullptr;
    DownloadFunction m_download = nullptr;
    HRESULT m_result = S_OK;
    DWORD m_httpStatus = 0;
};
