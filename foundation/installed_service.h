//===- foundation/installed_service.h - A service a higher layer installs -*- C++ -*-===//
//
// A lower layer reaches a higher one through a service the higher layer installs at
// start-up (a function, or a table of them). Until something installs it, a use gets
// what the caller can live with (an empty slot), and that answer can differ from the
// installed one without anything telling the difference: "2"+1 is #VALUE! without the
// engine's value services and 3 with them. In the test build (ZT_TEST_HOOKS) a use
// before any installation is therefore a fault of start-up and stops the program,
// naming the service. Installing an empty service is a choice, and is no fault:
// a program that runs without a layer says so by installing nothing there.
//
// Each slot is declared constinit: it holds its state before any code runs, whatever
// order the files' initialisers run in.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Ends a test-build program that used `service` before it was installed; does nothing
/// in a release build, where the caller goes on with its empty slot.
void ReportServiceNotInstalled(const char* service) noexcept;

/// One installed service: a function pointer, a pointer to a table, or a table by value.
/// An empty value (null) means "installed as absent" once Install has been called.
template <typename Service>
class InstalledService {
public:
    explicit constexpr InstalledService(const char* name) noexcept : m_name(name) {}
    InstalledService(const InstalledService&) = delete;
    InstalledService& operator=(const InstalledService&) = delete;

    void Install(const Service& service) noexcept {
        m_service = service;
        m_installed = true;
    }

    /// The installed service (possibly empty); reported when nothing ever installed it.
    const Service& Get() const noexcept {
        if (!m_installed)
            ReportServiceNotInstalled(m_name);
        return m_service;
    }

private:
    const char* m_name;
    Service m_service{};
    bool m_installed = false;
};
