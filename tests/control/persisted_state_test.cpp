// The control's persisted state as containers keep it: round trips through a stream, a
// compound file and a property bag; the hostile states a page or a form file can hand
// it; FileName and URL binding its workbook to a file or an address (downloaded from a
// small HTTP server of the test's own on 127.0.0.1).
#define ZT_TYPELIB_WITHOUT_ENUMS

// Winsock before anything brings in windows.h.
#include <winsock2.h>

#include "control/book_control.h"
#include "control/object_table.h"
#include "control/url_download.h"

#include "ctlframe/error_report.h"
#include "foundation/module_state.h"
#include "include/zentab.h"
#include "view/book_notify.h"

#include "control_test_support.h"
#include "support/ole_host_support.h"
#include "support/scratch_folder.h"

#include "zentab_h.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The tests reach both properties by number through Invoke, as a script host does, so that errors
// arrive in the same form as they do there.
constexpr DISPID kDispidFileName = 33;
constexpr DISPID kDispidUrl = 1441;
// Handed to the message box answerer for the question that a stored address raises when its
// download fails during a load.
const char* const kUrlNotFound =
    "Internet address could not be found.  If you choose Ignore, a default workbook will be used.";

//===-- Building and reading states ------------------------------------------------===//

/// A state made record by record.
class StateBytes {
public:
    StateBytes& Tag(uint16_t tag) { return Put(tag); }
    // The width of the record field is the width of the argument's type, so callers spell it out:
    // uint16_t{1} adds two bytes where a bare 1 would add four. Bytes go in as they lie in memory,
    // low byte first.
    template <class Number>
    StateBytes& Put(Number value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof value);
        return *this;
    }
    StateBytes& Append(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The count is in UTF-16 units, not bytes, and no terminator follows. "Tagged" under tag 2
    // takes 2 + 2 + 12 = 16 bytes.
    StateBytes& Text(uint16_t tag, const std::wstring& text) {
        Tag(tag).Put(static_cast<uint16_t>(text.size()));
        for (wchar_t unit : text) {
            Put(static_cast<uint16_t>(unit));
        }
        return *this;
    }
    // The reference points into this object. When the builder is a temporary, the bytes must be
    // copied before the full expression ends, as the test tables do by initialising a Bytes.
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

Held<IStream> StreamOf(const Bytes& bytes) {
    Held<IStream> stream;
    // TRUE makes the stream free its memory block with its last reference, so the returned holder
    // is all that has to be kept.
    EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
    ULONG written = 0;
    // An empty state leaves the stream empty but still writable, which is how Save gets its
    // target.
    if (!bytes.empty()) {
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    LARGE_INTEGER start{};
    // Writing leaves the position at the end, where a load would find nothing, so it is set back
    // to the start.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

Bytes BytesOf(IStream* stream) {
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Bytes bytes;
    uint8_t buffer[4096];
    ULONG read = 0;
    // A read at the end of a stream may still count as a success, so it is the zero byte count
    // that ends the loop. The last block may be shorter than the buffer, and only `read` bytes of
    // it are taken.
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

/// The tags of a saved state and the size of its workbook record (0 without one).
struct SavedRecords {
    std::vector<uint16_t> tags;
    uint32_t workbookSize = 0, workbookCount = 0;
};
// Walks the records by the payload size belonging to each tag. It is meant for states that Save
// wrote: sizes found in the data are followed without being compared with the end of the state.
SavedRecords RecordsOf(const Bytes& state) {
    SavedRecords records;
    size_t at = 0;
    // Reads `size` bytes at the current position and moves past them. The value starts at zero, so
    // a two-byte field fills the low half and leaves the high half clear.
    const auto number = [&](size_t size) {
        uint32_t value = 0;
        std::memcpy(&value, state.data() + at, size);
        at += size;
        return value;
    };
    while (at + 2 <= state.size()) {
        const uint16_t tag = static_cast<uint16_t>(number(2));
        records.tags.push_back(tag);
        if (tag == 1 || tag == 10) {
            at += 8;
        } else if (tag == 8) {
            at += 2;
        } else if (tag == 2 || tag == 3 || tag == 5 || tag == 7) {
            // The right side is evaluated first, so the position is already past the count when
            // the text is added: a count of 6 moves it by 2 and then by 12.
            at += 2 * number(2);
        } else if (tag == 4) {
            records.workbookSize = number(4);
            // The count is copied without moving on, because the record's size includes it. Adding
            // the size afterwards passes the count and the workbook bytes together.
            std::memcpy(&records.workbookCount, state.data() + at, 4);
            at += records.workbookSize;
        } else if (tag == 9) {
            number(4);
            // The picture record has a four-byte field before its size. The size is read next, and
            // that many bytes are skipped.
            at += number(4);
        } else {
            // Tag 6 ends a state and has no payload. An unknown tag stops the walk too, since its
            // length cannot be told; either way the tag is already in the list.
            break;
        }
    }
    return records;
}

/// A state of the flags record (every enable on) and whatever follows.
StateBytes FlagsThen() {
    StateBytes state;
    // The first word comes to 0x23, with border style 1 in the bits from bit 1 up, where the
    // border style 15 case puts its value. The whole record takes ten bytes: the tag, two words
    // and a double word.
    state.Tag(1).Put(uint16_t{0x0001 | 1 << 1 | 1 << 5}).Put(uint16_t{0xFFFF}).Put(uint32_t{0});
    return state;
}

// The caller owns the string and frees it with VariantClear.
VARIANT Text(const wchar_t* text) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = SysAllocString(text);
    return value;
}

std::wstring Widened(const std::string& text) {
    // Each char becomes one wide unit with no code page conversion, so this is right for ASCII
    // text only, which the test's addresses and scratch paths are taken to be.
    return std::wstring(text.begin(), text.end());
}

double NumberAt(HSS view, int row, int col) {
    // An empty cell reads as 0, so the value starts at -1 to keep a failed call from passing for
    // an empty cell. Rows and columns count from 1.
    double number = -1;
    EXPECT_EQ(0, SSGetNumberRC(view, row, col, &number));
    return number;
}

Bytes FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, not an error.
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

//===-- A small HTTP server ------------------------------------------------------------===//

/// Serves pages on 127.0.0.1 from a thread of its own: each path it knows with 200 and
/// the page's bytes, any other with 404 and an error page.
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::map<std::string, Bytes> pages) : m_pages(std::move(pages)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        // The port stays 0, so the system picks a free one and tests running side by side do not
        // collide. getsockname then tells which one it was.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no local server: " << WSAGetLastError();
            // Without a listener no thread is started. The destructor allows for that by asking
            // whether the thread is joinable.
            return;
        }
        m_port = ntohs(address.sin_port);
        // The thread starts last, when the listener is ready. From here on the pages are only
        // read, so they need no lock.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The order matters: the thread uses the listener until it sees the flag, so it is joined
        // before the socket is closed and Winsock is released. An idle thread notices within one
        // tick of 20 ms.
        m_stopping = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        closesocket(m_listener);
        WSACleanup();
    }

    /// An address on this server; every address is new, so no cache answers for it.
    std::wstring Address(const std::string& path) const {
        // The counter is shared by all servers of the process, and the process number sets apart
        // runs that happen to get the same port. Answer cuts the query off again, so it does not
        // affect which page is found.
        static std::atomic<int> serial{0};
        return L"http://127.0.0.1:" + std::to_wstring(m_port) + Widened(path) + L"?n=" +
               std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
    }

    /// A port on which nothing listens.
    static int RefusingPort() {
        // Binding to port 0 reserves a free port, whose number is noted before the socket is
        // closed without ever listening. Winsock must already be started, which a living
        // LocalHttpServer sees to.
        SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closesocket(probe);
        return ntohs(address.sin_port);
    }

private:
    // The thread never blocks for long: it waits for a connection a short while at a
    // time, so that it sees the end of the test, and a client that goes silent
    // mid-request times out instead of holding it.
    void Serve() {
        while (!m_stopping) {
            // select alters the set it is given, so the set is filled anew on every round. The
            // wait is 20000 microseconds; a timeout or an error leads back to the test of the stop
            // flag.
            fd_set waiting;
            FD_ZERO(&waiting);
            FD_SET(m_listener, &waiting);
            timeval tick{0, 20000};
            if (select(0, &waiting, nullptr, nullptr, &tick) <= 0) {
                continue;
            }
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) {
                continue;
            }
            // Winsock takes these two timeouts as a DWORD of milliseconds. Clients are answered
            // one after another on this thread, so one that stalls would hold up the rest and the
            // destructor's join.
            const DWORD timeoutMs = 5000;
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                       sizeof timeoutMs);
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                       sizeof timeoutMs);
            Answer(client);
            closesocket(client);
        }
    }
    void Answer(SOCKET client) {
        std::string request;
        char buffer[2048];
        // A request may arrive in several pieces, so they are gathered until the blank line that
        // ends the headers. If the client closes or times out before that, it gets no answer.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t start = request.find(' ') + 1;
        // For "GET /book.gxs?n=12_1 HTTP/1.1" the path starts at 4 and the question mark stands at
        // 13, which leaves the nine characters "/book.gxs".
        std::string path = request.substr(start, request.find_first_of(" ?", start) - start);
        const auto page = m_pages.find(path);
        const bool found = page != m_pages.end();
        const std::string errorPage = "<html><body>Not here</body></html>";
        const Bytes body = found ? page->second : Bytes(errorPage.begin(), errorPage.end());
        const std::string head =
            std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
            "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n";
        send(client, head.data(), static_cast<int>(head.size()), 0);
        send(client, reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()), 0);
    }

    std::map<std::string, Bytes> m_pages;
    // Set by the destructor on the test's thread and read by the server's thread, hence atomic.
    std::atomic<bool> m_stopping{false};
    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::thread m_thread;
};

//===-- The fixture --------------------------------------------------------------------===//

class PersistedStateTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override {
        // Sites and controls are COM objects and must be released before OLE is shut down. The
        // sites are raw pointers, so the reference that the test holds on each is given back by
        // hand.
        for (HandMadeSite* site : m_sites) {
            site->Release();
        }
        m_controls.clear();
        OleUninitialize();
    }

    /// A control of the test, in run mode unless a site says design mode.
    ZtBook* NewControl(bool designMode = false) {
        Held<IUnknown> unknown;
        EXPECT_EQ(S_OK, CreateBookControl(nullptr, unknown.out()));
        Held<IOleObject> object;
        EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IOleObject, object.outVoid()));
        if (designMode) {
            auto* site = new HandMadeSite(nullptr, RECT{0, 0, 400, 200});
            // The ambient user mode is set before the control meets the site, so it already finds
            // design mode when it is attached.
            site->SetAmbientBool(DISPID_AMBIENT_USERMODE, false);
            m_sites.push_back(site);
            EXPECT_EQ(S_OK, object->SetClientSite(site));
        }
        // The fixture takes over the reference, so the returned plain pointer stays valid until
        // TearDown and tests never release it. Controls made earlier in a test are therefore still
        // alive later, which matters where workbooks are shared by name.
        m_controls.push_back(std::move(unknown));
        // The interface pointer is first brought to the control's base class and from there to the
        // control, because the casts have to follow the inheritance to adjust the pointer
        // properly.
        return static_cast<ZtBook*>(static_cast<ControlBase*>(object.get()));
    }

    static Bytes Save(ZtBook* control) {
        Held<IPersistStreamInit> persist;
        EXPECT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IPersistStreamInit, persist.outVoid()));
        Held<IStream> stream = StreamOf({});
        EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
        return BytesOf(stream.get());
    }
    static HRESULT Load(ZtBook* control, const Bytes& state) {
        Held<IPersistStreamInit> persist;
        EXPECT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IPersistStreamInit, persist.outVoid()));
        Held<IStream> stream = StreamOf(state);
        // The result goes back unchecked, as many tests expect a particular failure.
        return persist->Load(stream.get());
    }
    /// Puts `text`; a raised error's description goes to `description` when given.
    static HRESULT PutText(ZtBook* control, DISPID member, const wchar_t* text,
                           std::wstring* description = nullptr) {
        VARIANT value = Text(text);
        // A property put passes its new value as a named argument with this special number;
        // Automation requires it.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS parameters{&value, &named, 1, 1};
        EXCEPINFO exception{};
        const HRESULT result = control->Automation().Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYPUT,
                                                            &parameters, nullptr, &exception, nullptr);
        // The text is replaced even when no exception was raised, so the caller never sees one
        // from an earlier call.
        if (description != nullptr)
            *description = exception.bstrDescription != nullptr ? exception.bstrDescription : L"";
        // The strings of an exception record belong to the caller. Freeing a null one does
        // nothing, so the successful case needs no test.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        VariantClear(&value);
        return result;
    }
    static std::wstring GetText(ZtBook* control, DISPID member) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(S_OK, control->Automation().Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                                     &result, nullptr, nullptr));
        // A null BSTR stands for an empty string, so it is tested before it is turned into a
        // wstring.
        std::wstring text = V_VT(&result) == VT_BSTR && V_BSTR(&result) != nullptr ? V_BSTR(&result) : L"";
        VariantClear(&result);
        return text;
    }
    /// A native workbook file whose A1 holds `number`, as bytes.
    Bytes WorkbookFile(double number) {
        // The bytes take a detour through a scratch file because the workbook is written to a
        // path. The file is deleted at once, but the maker control lives on until TearDown.
        ZtBook* maker = NewControl();
        EXPECT_EQ(0, SSSetNumberRC(maker->GetView(), 1, 1, number));
        const std::string path = ScratchFolder::UniqueName("zwb");
        EXPECT_EQ(0, SSWrite(maker->GetView(), path.c_str(), 5));
        Bytes bytes = FileBytes(path);
        DeleteFileA(path.c_str());
        return bytes;
    }

private:
    std::vector<Held<IUnknown>> m_controls;
    std::vector<HandMadeSite*> m_sites;
};

/// A small icon picture of the test's own making.
Held<IPicture> NewIconPicture() {
    // At one bit per pixel a row of 32 pixels takes 4 bytes, so each mask has 128 bytes.
    BYTE andMask[32 * 4] = {};
    BYTE xorMask[32 * 4];
    std::memset(xorMask, 0x5A, sizeof xorMask);
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(description);
    description.picType = PICTYPE_ICON;
    description.icon.hicon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
    Held<IPicture> picture;
    // TRUE hands the icon to the picture, which destroys it with itself; the test must not destroy
    // it too.
    EXPECT_EQ(S_OK, OleCreatePictureIndirect(&description, IID_IPicture, TRUE, picture.outVoid()));
    return picture;
}

//===-- Round trips ----------------------------------------------------------------------===//

/// Gives a control a value other than its default in everything the state keeps.
void Customise(ZtBook* control) {
    const HSS view = control->GetView();
    control->PutEnabled(false);
    EXPECT_EQ(0, control->PutBorderStyle(0));
    ZtBookAutomation& automation = control->Automation();
    automation.SetEventFlag(3, false);
    automation.SetEventFlag(14, false);
    automation.SetAllowDesigner(false);
    automation.SetDoSafeEvents(true);
    automation.SetMousePointer(5);
    Held<IPicture> icon = NewIconPicture();
    EXPECT_EQ(S_OK, automation.PutMouseIcon(icon.get()));
    EXPECT_TRUE(control->SetControlSize(321, 123));
    control->SetTitle("Budget");
    EXPECT_EQ(0, SSSetAppName(view, "Planner"));
    EXPECT_EQ(0, SSSetNotifyEnabled(view, kNotifyDblClick, 0));
    EXPECT_EQ(0, SSSetNumberRC(view, 2, 3, 42.5));
}

void ExpectCustomised(ZtBook* control) {
    const HSS view = control->GetView();
    ZtBookAutomation& automation = control->Automation();
    EXPECT_FALSE(control->Enabled());
    EXPECT_EQ(control->BorderStyle(), 0);
    for (int flag = 0; flag < BookAutomation::kEventFlagCount; ++flag) {
        EXPECT_EQ(automation.EventFlag(flag), flag == 3 || flag == 14 ? 0 : 1) << flag;
    }
    EXPECT_EQ(automation.AllowDesigner(), 0);
    EXPECT_EQ(automation.DoSafeEvents(), 1);
    EXPECT_EQ(automation.MousePointer(), 5);
    SHORT type = PICTYPE_UNINITIALIZED;
    ASSERT_NE(automation.MouseIcon(), nullptr);
    EXPECT_EQ(S_OK, automation.MouseIcon()->get_Type(&type));
    EXPECT_EQ(type, PICTYPE_ICON);
    EXPECT_EQ(control->GetControlSize().cx, 321);
    EXPECT_EQ(control->GetControlSize().cy, 123);
    EXPECT_EQ(control->Title(), "Budget");
    char appName[64] = {};
    EXPECT_EQ(0, SSGetAppName(view, appName, sizeof appName));
    EXPECT_STREQ(appName, "Planner");
    int doubleClick = 1;
    EXPECT_EQ(0, SSGetNotifyEnabled(view, kNotifyDblClick, &doubleClick));
    EXPECT_EQ(doubleClick, 0);
    EXPECT_EQ(NumberAt(view, 2, 3), 42.5);
    // Starts at the opposite of what is expected, as the double click flag above does, so that a
    // call which writes nothing fails the test.
    int modified = 1;
    EXPECT_EQ(0, SSGetModified(view, &modified));
    EXPECT_EQ(modified, 0) << "a loaded workbook is not modified";
}

TEST_F(PersistedStateTest, ARunTimeSaveLoadsBackThroughStreamStorageAndPropertyBag) {
    ZtBook* original = NewControl();
    Customise(original);
    SCOPED_TRACE("stream");
    ZtBook* fromStream = NewControl();
    ASSERT_EQ(S_OK, Load(fromStream, Save(original)));
    ExpectCustomised(fromStream);

    // A compound file, where olefile lists the streams afterwards.
    const char* kept = getenv("ZT_CONTROL_STORAGE_OUT");
    // With the variable set, the compound file is kept under that name for tools outside the test;
    // otherwise it is a scratch file deleted further down.
    const std::string file = kept != nullptr ? kept : ScratchFolder::UniqueName("zst");
    {
        // The block releases the storage before the next one opens the same file, which exclusive
        // sharing would otherwise refuse.
        Held<IStorage> storage;
        ASSERT_EQ(S_OK,
                  StgCreateDocfile(Widened(file).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   0, storage.out()));
        Held<IPersistStorage> persist;
        ASSERT_EQ(S_OK, original->Unknown()->QueryInterface(IID_IPersistStorage, persist.outVoid()));
        ASSERT_EQ(S_OK, persist->Save(storage.get(), TRUE));
        // Ends the save and lets the control write again. Null means that it gets no new storage
        // to work with.
        ASSERT_EQ(S_OK, persist->SaveCompleted(nullptr));
        ASSERT_EQ(S_OK, storage->Commit(STGC_DEFAULT));
    }
    {
        Held<IStorage> storage;
        ASSERT_EQ(S_OK, StgOpenStorage(Widened(file).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                       nullptr, 0, storage.out()));
        ZtBook* fromStorage = NewControl();
        Held<IPersistStorage> persist;
        ASSERT_EQ(S_OK, fromStorage->Unknown()->QueryInterface(IID_IPersistStorage, persist.outVoid()));
        SCOPED_TRACE("storage");
        ASSERT_EQ(S_OK, persist->Load(storage.get()));
        ExpectCustomised(fromStorage);
        // The control outlives this block, so it is told to drop anything it still holds of the
        // storage. An open storage would keep the file from being deleted.
        persist->HandsOffStorage();
    }
    if (kept == nullptr) {
        DeleteFileA(file.c_str());
    }

    // A property bag of a container that keeps every value as text.
    Held<MemoryPropertyBag> bag(new MemoryPropertyBag);
    Held<IPersistPropertyBag> saver;
    ASSERT_EQ(S_OK, original->Unknown()->QueryInterface(IID_IPersistPropertyBag, saver.outVoid()));
    // The second TRUE asks for all properties, not just those that differ from their defaults.
    ASSERT_EQ(S_OK, saver->Save(bag.get(), TRUE, TRUE));
    EXPECT_EQ(bag->values[L"_ver"], L"2");
    ZtBook* fromBag = NewControl();
    Held<IPersistPropertyBag> loader;
    ASSERT_EQ(S_OK, fromBag->Unknown()->QueryInterface(IID_IPersistPropertyBag, loader.outVoid()));
    SCOPED_TRACE("property bag");
    ASSERT_EQ(S_OK, loader->Load(bag.get(), nullptr));
    ExpectCustomised(fromBag);
}

TEST_F(PersistedStateTest, ADefaultControlSavesTheUsedBytesOfItsWorkbookAndNoEmptyIcon) {
    const SavedRecords records = RecordsOf(Save(NewControl()));
    // No pointer record (8) or picture record (9) appears for a default control, nor a file name
    // (5) or an address (7).
    EXPECT_EQ(records.tags, (std::vector<uint16_t>{1, 10, 4, 2, 3, 6}));
    // The record's size covers the four bytes of the count and the used bytes after it, so nothing
    // else may be in it.
    EXPECT_EQ(records.workbookSize, records.workbookCount + 4) << "the block's slack is not saved";
}

//===-- Hostile states -----------------------------------------------------------------===//

TEST_F(PersistedStateTest, HostileStatesLoadSafely) {
    // Data that cannot be read as a record is refused, while a readable value that is out of range
    // is mostly replaced. A blob of size 8 has 4 bytes after its count: a count of 100 passes its
    // end, but a count of 4 fits, and then it is the four zero bytes that fail as a workbook, with
    // another error.
    const struct {
        const char* name;
        Bytes state;
        HRESULT expected;
    } cases[] = {
        {"a blob larger than the stream", FlagsThen().Tag(4).Put(uint32_t{0xFFFFFFF0}).Put(uint32_t{4}).Get(),
         STG_E_UNKNOWN},
        {"a blob whose count passes its end",
         FlagsThen().Tag(4).Put(uint32_t{8}).Put(uint32_t{100}).Put(uint32_t{0}).Get(), STG_E_UNKNOWN},
        {"a blob of no workbook", FlagsThen().Tag(4).Put(uint32_t{8}).Put(uint32_t{4}).Put(uint32_t{0}).Get(),
         AutomationErrorResult(kAutomationErrorBase + ZT_ERROR_INVALID_FILE)},
        {"pointer 50", FlagsThen().Tag(8).Put(int16_t{50}).Get(), S_OK},
        {"pointer -1", FlagsThen().Tag(8).Put(int16_t{-1}).Get(), S_OK},
        {"extent 0", FlagsThen().Tag(10).Put(uint32_t{0}).Put(uint32_t{0}).Get(), S_OK},
        {"extent 2^31", FlagsThen().Tag(10).Put(uint32_t{0x80000000}).Put(uint32_t{200}).Get(),
         STG_E_UNKNOWN},
        {"extent of 100000 pixels", FlagsThen().Tag(10).Put(uint32_t{400}).Put(uint32_t{100000}).Get(),
         STG_E_UNKNOWN},
        {"border style 15",
         StateBytes().Tag(1).Put(uint16_t{1 | 15 << 1}).Put(uint16_t{0}).Put(uint32_t{0}).Get(), S_OK},
        {"a text longer than the stream", FlagsThen().Tag(2).Put(uint16_t{0xFFFF}).Put(uint16_t{'A'}).Get(),
         STG_E_UNKNOWN},
        {"a short flags record", StateBytes().Tag(1).Put(uint16_t{1}).Get(), STG_E_UNKNOWN},
        {"a picture claiming 4 GB", FlagsThen().Tag(9).Put(uint32_t{0x746C}).Put(uint32_t{0xFFFFFFF0}).Get(),
         STG_E_UNKNOWN},
        {"unknown tags", StateBytes().Tag(0).Tag(11).Tag(0xFFFF).Text(2, L"Tagged").Tag(6).Get(), S_OK},
        {"no end record", FlagsThen().Text(2, L"Tagged").Get(), S_OK},
        {"nothing", Bytes{}, S_OK},
        {"half a tag", Bytes{1}, S_OK},
    };
    for (const auto& test : cases) {
        // A control of its own for each case, so that nothing a refused load left behind can reach
        // the next one.
        ZtBook* control = NewControl();
        EXPECT_EQ(Load(control, test.state), test.expected) << test.name;
        // Whatever was refused, the control shows only values it knows.
        EXPECT_TRUE(IsKnownMousePointer(control->Automation().MousePointer())) << test.name;
        // Pointers 50 and -1 load without an error but end as 0, the default.
        EXPECT_EQ(control->Automation().MousePointer(), 0) << test.name;
        EXPECT_TRUE(control->BorderStyle() == 0 || control->BorderStyle() == 1) << test.name;
        EXPECT_LE(control->GetControlSize().cx, 0x7FFF) << test.name;
        EXPECT_LE(control->GetControlSize().cy, 0x7FFF) << test.name;
        // The control must still be usable after a refusal, and saving goes through everything it
        // keeps.
        EXPECT_FALSE(Save(control).empty()) << test.name;
    }
    ZtBook* tagged = NewControl();
    // Two unknown tags stand directly before the title. If the loader skipped even one word for
    // either of them, it would miss the tag of the text record.
    ASSERT_EQ(S_OK, Load(tagged, StateBytes().Tag(0).Tag(11).Text(2, L"Tagged").Get()));
    EXPECT_EQ(tagged->Title(), "Tagged") << "an unknown tag has no payload to skip";
}

//===-- FileName -------------------------------------------------------------------------===//

TEST_F(PersistedStateTest, FileNameAcceptsANameThatCanBeMadeWithoutLeavingOrTouchingFiles) {
    ScratchFolder folder(ScratchFolder::UniqueName("zfn"));
    ASSERT_TRUE(folder.IsMade());
    const std::string existing = folder.PathOf("kept.gxs");
    {
        std::ofstream file(existing, std::ios::binary);
        file << "not a workbook, and not to be truncated";
    }
    const std::wstring tooLong = Widened(folder.Path() + std::string(1100, 'a'));
    // At run time an existing file is accepted without a question and without a look at its
    // contents, though this one is no workbook. The design mode test below shows the question.
    const struct {
        const char* name;
        std::wstring path;
        HRESULT expected;
    } cases[] = {
        {"a folder that does not exist", Widened(folder.PathOf("missing\\book.gxs")), CTL_E_BADFILENAME},
        {"a new name", Widened(folder.PathOf("new.gxs")), S_OK},
        {"an existing file", Widened(existing), S_OK},
        {"a path too long", tooLong, CTL_E_BADFILENAME},
        {"a folder", Widened(folder.Path() + "."), CTL_E_BADFILENAME},
    };
    for (const auto& test : cases) {
        ZtBook* control = NewControl();
        EXPECT_EQ(PutText(control, kDispidFileName, test.path.c_str()), test.expected) << test.name;
        if (test.expected == S_OK) {
            EXPECT_EQ(GetText(control, kDispidFileName), test.path) << test.name;
        } else {
            // A refused name must not be stored, so the property still reads as empty.
            EXPECT_EQ(GetText(control, kDispidFileName), L"") << test.name;
        }
    }
    EXPECT_EQ(GetFileAttributesA(folder.PathOf("new.gxs").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the file made to test the name is gone";
    EXPECT_EQ(FileBytes(existing).size(), 39u) << "the existing file is untouched";
    // Only kept.gxs is there: neither the accepted name nor the refused ones left anything in the
    // folder.
    EXPECT_EQ(folder.Files().size(), 1u);
}

TEST_F(PersistedStateTest, ADesignTimeSaveKeepsTheWorkbookInItsFileWhichControlsLoadAndShare) {
    ScratchFolder folder(ScratchFolder::UniqueName("zfd"));
    ASSERT_TRUE(folder.IsMade());
    const std::wstring path = Widened(folder.PathOf("bound.gxs"));
    ZtBook* designer = NewControl(true);
    ASSERT_EQ(S_OK, PutText(designer, kDispidFileName, path.c_str()));
    ASSERT_EQ(0, SSSetNumberRC(designer->GetView(), 1, 1, 17));
    const Bytes state = Save(designer);
    const SavedRecords records = RecordsOf(state);
    // Record 5, the file name, stands where a run-time save has record 4, the workbook. The
    // workbook itself went to the named file, as the next check shows.
    EXPECT_EQ(records.tags, (std::vector<uint16_t>{1, 10, 5, 2, 3, 6})) << "no workbook record";
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

    ZtBook* first = NewControl();
    ASSERT_EQ(S_OK, Load(first, state));
    EXPECT_EQ(NumberAt(first->GetView(), 1, 1), 17);
    ZtBook* second = NewControl();
    ASSERT_EQ(S_OK, Load(second, state));
    // Edited through the second control and read through the first: two separate copies would
    // still give 17 there.
    ASSERT_EQ(0, SSSetNumberRC(second->GetView(), 1, 1, 18));
    EXPECT_EQ(NumberAt(first->GetView(), 1, 1), 18) << "both show one workbook";

    // In safe mode a page's state never has the control read the file.
    SetModuleSafetyBits(kSafetySafeForScripting);
    ZtBook* page = NewControl();
    // No other control has the first name, the second one is in use. This is an EXPECT and not an
    // ASSERT because a return from here would leave the module-wide safety bit set for later
    // tests.
    EXPECT_EQ(S_OK, Load(page, StateBytes().Text(5, L"Z:\\none\\elsewhere.gxs").Text(5, path).Get()));
    ClearModuleSafetyBits(kSafetySafeForScripting);
    // The file was saved with 17 and not written since, so 18 can only come from the workbook in
    // memory.
    EXPECT_EQ(NumberAt(page->GetView(), 1, 1), 18) << "the only other control with that name is shared";
}

TEST_F(PersistedStateTest, InDesignModeAnExistingFileIsReadOnYesKeptOnNoAndRefusedOnCancel) {
    const char* const kExists =
        "File already exists. Read in the file?\n\nAnswering Yes will discard the current table without "
        "saving.\nAnswering No will cause the existing file to be overwritten.";
    ScratchFolder folder(ScratchFolder::UniqueName("zfe"));
    ASSERT_TRUE(folder.IsMade());
    const Bytes book = WorkbookFile(61);
    // Cancel refuses the name and leaves it empty, No takes the name but keeps the control's own
    // empty table, and Yes takes the name and reads the file, so only then does A1 hold 61.
    const struct {
        int button;
        HRESULT expected;
        double a1;
    } cases[] = {{IDCANCEL, CTL_E_FILEALREADYEXISTS, 0}, {IDNO, S_OK, 0}, {IDYES, S_OK, 61}};
    for (const auto& test : cases) {
        // A file of its own each, or the later controls would share the earlier's workbook.
        const std::string path = folder.PathOf("existing" + std::to_string(test.button) + ".gxs");
        {
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
        }
        ZtBook* control = NewControl(true);
        // The question comes up inside the call below, which waits for the answer, so the answerer
        // has to be in place first.
        MessageBoxAnswerer answerer({kExists}, test.button);
        EXPECT_EQ(PutText(control, kDispidFileName, Widened(path).c_str()), test.expected) << test.button;
        EXPECT_EQ(GetText(control, kDispidFileName), test.expected == S_OK ? Widened(path) : L"")
            << test.button;
        EXPECT_EQ(NumberAt(control->GetView(), 1, 1), test.a1) << test.button;
        EXPECT_EQ(FileBytes(path), book) << "the file is not touched before a save";
    }
}

//===-- URL ------------------------------------------------------------------------------===//

TEST_F(PersistedStateTest, UrlLoadsAWorkbookServedWith200AndFailsOn404AndARefusedPort) {
    LocalHttpServer server({{"/book.gxs", WorkbookFile(23)}});
    ZtBook* control = NewControl();
    // The three leading blanks must be dropped before the address is used and stored.
    ASSERT_EQ(S_OK, PutText(control, kDispidUrl, (L"   " + server.Address("/book.gxs")).c_str()));
    EXPECT_EQ(NumberAt(control->GetView(), 1, 1), 23);
    EXPECT_EQ(GetText(control, kDispidUrl).substr(0, 7), L"http://") << "stored without the blanks";

    // Called while the server is alive, which keeps Winsock started. The two failures differ: one
    // address gets an answer with status 404, the other no connection at all.
    const std::wstring refused =
        L"http://127.0.0.1:" + std::to_wstring(LocalHttpServer::RefusingPort()) + L"/b.gxs";
    for (const std::wstring& address : {server.Address("/missing.gxs"), refused}) {
        ZtBook* failing = NewControl();
        // A number in A1 makes a change visible: if the failed download had replaced or cleared
        // the workbook, the 5 would be gone.
        ASSERT_EQ(0, SSSetNumberRC(failing->GetView(), 1, 1, 5));
        std::wstring description;
        EXPECT_EQ(PutText(failing, kDispidUrl, address.c_str(), &description), DISP_E_EXCEPTION);
        EXPECT_FALSE(description.empty()) << "the caller's exception record says why";
        EXPECT_EQ(GetText(failing, kDispidUrl), L"") << "the URL stays unchanged";
        EXPECT_EQ(NumberAt(failing->GetView(), 1, 1), 5) << "and so does the workbook";
    }
}

TEST_F(PersistedStateTest, AStoredUrlThatFailsAsksAndIgnoreFallsBackToTheStoredWorkbook) {
    // With no pages at all, the server answers 404 to every path.
    LocalHttpServer server({});
    ZtBook* source = NewControl();
    ASSERT_EQ(0, SSSetNumberRC(source->GetView(), 1, 1, 31));
    const Bytes saved = Save(source);
    // The address record goes before the workbook record, as a design-time save writes
    // it; each state names an address of its own, or the second control would share the
    // first one's workbook.
    const auto stateWithAddress = [&](const std::wstring& url) {
        // The flags record and the size record come first, each a two-byte tag with eight bytes of
        // payload, so the workbook record starts at byte 20. The address record is inserted there
        // and the rest follows unchanged.
        const size_t workbookAt = 2 + 8 + 2 + 8;
        Bytes state(saved.begin(), saved.begin() + workbookAt);
        const Bytes address = StateBytes().Text(7, url).Get();
        state.insert(state.end(), address.begin(), address.end());
        state.insert(state.end(), saved.begin() + workbookAt, saved.end());
        return state;
    };
    {
        ZtBook* control = NewControl();
        MessageBoxAnswerer answerer({kUrlNotFound}, IDIGNORE);
        EXPECT_EQ(S_OK, Load(control, stateWithAddress(server.Address("/gone.gxs"))));
        // The address gave nothing, so 31 can only come from the workbook record after it. The
        // load has to go on past the failed address to reach it.
        EXPECT_EQ(NumberAt(control->GetView(), 1, 1), 31);
    }
    {
        ZtBook* control = NewControl();
        MessageBoxAnswerer answerer({kUrlNotFound}, IDABORT);
        // Abort ends the load with the download's error, and the stored workbook is not used in
        // its place.
        EXPECT_EQ(INET_E_OBJECT_NOT_FOUND, Load(control, stateWithAddress(server.Address("/gone.gxs"))));
        EXPECT_NE(NumberAt(control->GetView(), 1, 1), 31);
    }
}

/// The download callback alone, owned by a plain object of the test.
class DownloadOwner final : public TestObject<IUnknown> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        // Knows IUnknown alone. For anything else COM requires the out pointer to be null when the
        // call fails.
        if (iid == IID_IUnknown) {
            return Answer(static_cast<IUnknown*>(this), object);
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
};

TEST_F(PersistedStateTest, ADownloadForgetsTheLastBindingAndInSafeModeFetchesOnlyWebAddresses) {
    const Bytes book = WorkbookFile(41);
    const std::string path = ScratchFolder::UniqueName("zsf");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
    }
    const std::wstring fileAddress = L"file:///" + Widened(path);
    // Made on the heap and counted, so it is given up with Release. The inner block ends the
    // callback's life before that, because the callback refers to its owner.
    DownloadOwner* owner = new DownloadOwner;
    {
        UrlDownloadCallback download(*owner);
        wchar_t local[UrlDownloadCallback::kLocalPathSize] = {};
        // What an earlier binding left (an error status, a failed end) says nothing of
        // the next download.
        download.OnResponse(404, nullptr, nullptr, nullptr);
        download.OnStopBinding(INET_E_DOWNLOAD_FAILURE, nullptr);
        // First outside safe mode, to show that the address itself works. The same call is then
        // refused, and only the safety bit has changed in between.
        const HRESULT outside =
            download.Download(fileAddress.c_str(), local, UrlDownloadCallback::kLocalPathSize);
        EXPECT_EQ(outside, S_OK);
        EXPECT_EQ(FileBytes(std::string(local, local + wcslen(local))), book);
        SetModuleSafetyBits(kSafetySafeForScripting);
        EXPECT_EQ(download.Download(fileAddress.c_str(), local, UrlDownloadCallback::kLocalPathSize),
                  E_ACCESSDENIED)
            << "outside safe mode the service answered " << std::hex << outside;
        ClearModuleSafetyBits(kSafetySafeForScripting);
    }
    owner->Release();

    LocalHttpServer server({{"/book.gxs", book}});
    SetModuleSafetyBits(kSafetySafeForScripting);
    // Three spellings of one local file, with a scheme, as a bare path and with the scheme in
    // capitals, so a check for a single prefix would not be enough.
    for (const std::wstring& address : {fileAddress, Widened(path), L"FILE:" + Widened(path)}) {
        ZtBook* page = NewControl();
        EXPECT_EQ(PutText(page, kDispidUrl, address.c_str()), DISP_E_EXCEPTION);
        EXPECT_EQ(NumberAt(page->GetView(), 1, 1), 0);
    }
    ZtBook* page = NewControl();
    // Web addresses still work with the bit set, which shows that the refusals above are not a
    // general ban on downloads.
    EXPECT_EQ(PutText(page, kDispidUrl, server.Address("/book.gxs").c_str()), S_OK);
    EXPECT_EQ(NumberAt(page->GetView(), 1, 1), 41);
    ClearModuleSafetyBits(kSafetySafeForScripting);
    DeleteFileA(path.c_str());

    // Capitals in the scheme do not matter, but the whole scheme must match: "httpx" merely begins
    // like a web address. A null address counts as none.
    EXPECT_TRUE(IsWebAddress(L"HTTPS://example.org/"));
    EXPECT_FALSE(IsWebAddress(L"httpx://example.org/"));
    EXPECT_FALSE(IsWebAddress(nullptr));
}

} // namespace
