//===- ctlframe/error_report.cpp - Automation errors with error info -------===//

#include "ctlframe/error_report.h"

// Builds the thread's error object where it can and answers the HRESULT either way: number 20005
// is 0x4E25 and gives 0x800A4E25.
HRESULT ReportAutomationError(long number, REFIID interfaceId, const wchar_t* source,
                              const wchar_t* description) noexcept {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(interfaceId);
        create->SetSource(const_cast<LPOLESTR>(source != nullptr ? source : L""));
        create->SetDescription(const_cast<LPOLESTR>(description != nullptr ? description : L""));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // The thread takes its own reference and drops any earlier error object, so the local
            // one is released next.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return AutomationErrorResult(number);
}
