//===- control/url_download.cpp - Downloading a workbook's address -----------===//

#include "control/url_download.h"

#include "control/automation_dispatch.h"

#include <cwchar>

namespace {

// Statuses from 400 up count as failures, which takes in both the 4xx and the 5xx range; redirects
// and a status of 0 do not.
constexpr DWORD kFirstHttpError = 400;
constexpr DWORD kHttpNotFound = 404;

} // namespace

bool IsWebAddress(const wchar_t* address) noexcept {
    return address != nullptr &&
           (_wcsnicmp(address, L"http://", 7) == 0 || _wcsnicmp(address, L"https://", 8) == 0);
}

UrlDownloadCallback::~UrlDownloadCallback() {
    if (m_library != nullptr) {
        FreeLibrary(m_library);
    }
}

STDMETHODIMP UrlDownloadCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IBindStatusCallback) {
        *object = static_cast<IBindStatusCallback*>(this);
    } else if (iid == IID_IHttpNegotiate) {
        *object = static_cast<IHttpNegotiate*>(this);
    } else {
        // IUnknown is answered here too, so the callback has the owner's COM identity. The owner
        // counts its own reference, hence the return before AddRef.
        return m_owner.QueryInterface(iid, object);
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP UrlDownloadCallback::OnStopBinding(HRESULT result, LPCWSTR) {
    m_result = result;
    return S_OK;
}

STDMETHODIMP UrlDownloadCallback::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) {
    if (additionalHeaders != nullptr) {
        *additionalHeaders = nullptr;
    }
    return S_OK;
}

STDMETHODIMP UrlDownloadCallback::OnResponse(DWORD status, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) {
    if (additionalHeaders != nullptr) {
        *additionalHeaders = nullptr;
    }
    m_httpStatus = status;
    return S_OK;
}

HRESULT UrlDownloadCallback::Download(const wchar_t* address, wchar_t* localPath, DWORD size) {
    if (address == nullptr || localPath == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    // Tested before the library is loaded or the service called, so a refused address causes no
    // request.
    if (IsModuleInSafeMode() && !IsWebAddress(address)) {
        return E_ACCESSDENIED;
    }
    if (m_library == nullptr) {
        m_library = LoadLibraryA("urlmon.dll");
        if (m_library == nullptr) {
            return E_FAIL;
        }
    }
    if (m_download == nullptr) {
        // A FARPROC passes through void* to the function's real type.
        m_download = reinterpret_cast<DownloadFunction>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "URLDownloadToCacheFileW")));
        if (m_download == nullptr) {
            return E_FAIL;
        }
    }
    IUnknown* caller = nullptr;
    // IUnknown comes from the owner, and this reference keeps the owner alive while the service
    // calls back into this object.
    if (const HRESULT found = QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&caller));
        FAILED(found)) {
        return found;
    }
    // What a previous download left says nothing about this one.
    m_result = S_OK;
    // Stays 0 when no HTTP response is reported, and 0 passes the status test below.
    m_httpStatus = 0;
    localPath[0] = L'\0';
    HRESULT result = m_download(caller, address, localPath, size, 0, static_cast<IBindStatusCallback*>(this));
    caller->Release();
    // The call's own failure comes first, then the binding's, then the HTTP status: after two
    // successes, 404 gives INET_E_OBJECT_NOT_FOUND and 500 gives INET_E_DOWNLOAD_FAILURE.
    if (SUCCEEDED(result)) {
        result = m_result;
    }
    if (SUCCEEDED(result) && m_httpStatus >= kFirstHttpError) {
        result = m_httpStatus == kHttpNotFound ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
    }
    return result;
}
