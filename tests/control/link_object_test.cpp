// The link object on real books: the range's text pushed to a client's data object at
// every change and on request in both text forms, connections dropped and replaced,
// refused formats and references, a client that disconnects and lets go of the link
// from inside SetData, and the object made in-module and through the class factory.
#include "control/link_object.h"
#include "control/object_table.h"

#include "api/link_interface.h"
#include "ctlframe/server_counts.h"
#include "model/book.h"
#include "model/book_link_hooks.h"
#include "model/sheet.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Each test starts from a new book with A1:B2 filled, an unconnected link object and a client that
// records what it receives. A connect call ties the three together; from then on a marked change
// followed by SSLinkFireDirty, or a Refresh, makes the link call the client's SetData, and the
// test compares the recorded text. The fixture and a connected link each hold a reference to the
// client, so who releases last decides when it dies. Tear-down compares the global link and module
// lock counts with those taken before the test, which makes a leaked reference a failure in
// whichever test caused it.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object);
extern const CLSID CLSID_ZtLink;

namespace {

/// A client's data object: keeps every text handed to it and runs a test's action
/// inside SetData. Reports through `destroyedInSetData` a deletion while its own
/// SetData still runs.
class TextClient final : public IDataObject {
public:
    // Grows by one entry per SetData call, in step with `formats`, so its size counts the pushes
    // and equal indexes belong to the same push.
    std::vector<std::string> texts;
    std::vector<CLIPFORMAT> formats;
    std::function<void()> onSetData;
    // What SetData returns; a failure here makes the link's Refresh answer E_UNEXPECTED.
    HRESULT answer = S_OK;
    // Points, like `destroyed`, at a variable of the test, because the client itself can no longer
    // be read once it is deleted; the variable must outlive the client.
    bool* destroyedInSetData = nullptr;
    bool* destroyed = nullptr;

    ~TextClient() {
        if (destroyedInSetData != nullptr)
            *destroyedInSetData = m_inSetData;
        if (destroyed != nullptr)
            *destroyed = true;
    }

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied first because the member is gone after `delete this`.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        // FALSE means that the caller keeps ownership of the medium, so the block must not be
        // freed here and its text has to be copied before the call returns.
        EXPECT_FALSE(release) << "the block stays the link's";
        EXPECT_EQ(format->tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        EXPECT_EQ(format->lindex, -1);
        EXPECT_EQ(format->dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
        EXPECT_EQ(medium->pUnkForRelease, nullptr);
        formats.push_back(format->cfFormat);
        const char* text = static_cast<const char*>(GlobalLock(medium->hGlobal));
        texts.emplace_back(text != nullptr ? text : "");
        GlobalUnlock(medium->hGlobal);
        // The flag spans the action alone, the one place where a test can drop the last outside
        // reference to this client.
        m_inSetData = true;
        if (onSetData)
            onSetData();
        // This and the return below still use the object after the action, so whoever calls
        // SetData has to hold a reference until the call is over.
        m_inSetData = false;
        return answer;
    }

    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // Starts at one for the creator, who must match `new` with one Release.
    ULONG m_references = 1;
    bool m_inSetData = false;
};

class LinkObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both counts are read before the link exists, so tests compare with a baseline and not
        // with zero.
        m_linksBefore = LiveLinkCount();
        m_locksBefore = ModuleLockCount();
        m_book = new CSSBook;
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        EXPECT_EQ(m_book->SetTableName("Prices", false), 0);
        m_book->AddRef();
        // CellRef takes the row, then the column, both from zero: A1 is 1.5, B1 "pears", A2 TRUE
        // and B2 3.
        CSSSheet& sheet = *m_book->GetSheet(0);
        sheet.SetCellNumber(CellRef(0, 0), 1.5);
        sheet.SetCellText(CellRef(0, 1), "pears");
        sheet.SetCellLogical(CellRef(1, 0), true);
        sheet.SetCellNumber(CellRef(1, 1), 3.0);
        // If this fails, the client is not created and the test body is skipped, but TearDown
        // still runs and finds null pointers.
        ASSERT_EQ(NewLinkObject(&m_link), S_OK) << "made in-module, without the registry";
        m_client = new TextClient;
    }

    void TearDown() override {
        // A test that gives up its own reference sets the pointer to null, which keeps this from
        // releasing twice.
        if (m_link != nullptr)
            m_link->Release();
        if (m_client != nullptr)
            m_client->Release();
        if (IsBookOpen(m_book))
            m_book->Release(false);
        // Comes after the three releases, since a link that is still connected would be counted.
        EXPECT_EQ(LiveLinkCount(), m_linksBefore) << "a link outlived its object";
        EXPECT_EQ(ModuleLockCount(), m_locksBefore) << "an object outlived its test";
    }

    // Writes A1, marks the book and runs the pending pass at once, so a connected client has
    // already received the new text when this returns.
    void ChangeCell(double value) {
        m_book->GetSheet(0)->SetCellNumber(CellRef(0, 0), value);
        SSLinkMarkBook(m_book);
        SSLinkFireDirty();
    }

    size_t m_linksBefore = 0;
    long m_locksBefore = 0;
    CSSBook* m_book = nullptr;
    IZtLink* m_link = nullptr;
    TextClient* m_client = nullptr;
};

TEST_F(LinkObjectTest, TheClientGetsTheRangeAtEveryChangeInTheFormItAskedFor) {
    const struct {
        UINT format;
        const char* first;
        const char* changed;
    } cases[] = {
        {CF_TEXT, "2\tpears\r\nTRUE\t3\r\n", "4\tpears\r\nTRUE\t3\r\n"},
        {HarbrookTextFormat(), "2\t\"pears\"\r\n1\t3\r\n", "4\t\"pears\"\r\n1\t3\r\n"},
    };
    for (const auto& c : cases) {
        // The second round finds A1 at 4 and the first round's link still connected, so this push
        // must come before the lists are cleared.
        ChangeCell(2);
        m_client->texts.clear();
        m_client->formats.clear();
        ASSERT_EQ(m_link->ConnectToBook(m_client, c.format, m_book, "A1:B2"), S_OK);
        SSLinkFireDirty();
        // A new link's first pass reports its ranges, then its data: each pushes.
        ASSERT_EQ(m_client->texts.size(), 2u);
        EXPECT_EQ(m_client->texts[1], c.first);
        EXPECT_EQ(m_client->formats[1], c.format);
        ChangeCell(4);
        // Two pushes from the first pass and one from the change make three; the Refresh below
        // makes four.
        ASSERT_EQ(m_client->texts.size(), 3u);
        EXPECT_EQ(m_client->texts[2], c.changed);
        EXPECT_EQ(m_link->Refresh(), S_OK);
        EXPECT_EQ(m_client->texts.size(), 4u) << "Refresh pushes now";
    }
    // One link remains after two connects without a Disconnect between them.
    EXPECT_EQ(LiveLinkCount(), m_linksBefore + 1) << "connecting again dropped the first link";
}

TEST_F(LinkObjectTest, ABookNamedByItsTableNameIsLinkedWhenItIsOpen) {
    // The table is named "Prices", so the lower-case name shows that the lookup ignores case.
    ASSERT_EQ(m_link->ConnectByName(m_client, CF_TEXT, "prices", "B1"), S_OK);
    SSLinkFireDirty();
    ASSERT_FALSE(m_client->texts.empty());
    // Even a single cell's text ends with a line break.
    EXPECT_EQ(m_client->texts.back(), "pears\r\n");
}

TEST_F(LinkObjectTest, RefreshAndDisconnectAnswerWhetherThereWasAConnection) {
    EXPECT_EQ(m_link->Refresh(), S_FALSE) << "a new object";
    EXPECT_EQ(m_link->Disconnect(), S_FALSE);
    ASSERT_EQ(m_link->ConnectToBook(m_client, CF_TEXT, m_book, "A1"), S_OK);
    // The new link's first pass runs while the client still accepts data, so the refusal below
    // meets Refresh alone.
    SSLinkFireDirty();
    m_client->answer = E_FAIL;
    EXPECT_EQ(m_link->Refresh(), E_UNEXPECTED) << "the client refused the data";
    EXPECT_EQ(LiveLinkCount(), m_linksBefore + 1) << "a refusal keeps the link";
    EXPECT_EQ(m_link->Disconnect(), S_OK);
    EXPECT_EQ(LiveLinkCount(), m_linksBefore);
    EXPECT_EQ(m_link->Refresh(), S_FALSE);
    EXPECT_EQ(m_link->Disconnect(), S_FALSE);
}

TEST_F(LinkObjectTest, RefusedFormatsAndReferencesLeaveTheObjectUnconnected) {
    // A working connection comes first, so that the refused connect after it can be seen to drop
    // it.
    ASSERT_EQ(m_link->ConnectToBook(m_client, CF_TEXT, m_book, "A1"), S_OK);
    EXPECT_EQ(m_link->ConnectToBook(m_client, CF_UNICODETEXT, m_book, "A1"), DV_E_FORMATETC);
    EXPECT_EQ(LiveLinkCount(), m_linksBefore) << "the previous connection was dropped";
    EXPECT_EQ(m_link->Refresh(), S_FALSE);

    // Its address stands for a pointer that is no open book; the connect must answer an error for
    // it.
    int notABook = 0;
    const struct {
        const char* bookName;
        void* book;
        const char* reference;
        HRESULT expected;
    } cases[] = {
        {"Prices", nullptr, nullptr, E_INVALIDARG},
        {nullptr, nullptr, "A1", E_INVALIDARG},
        {nullptr, m_book, nullptr, E_INVALIDARG},
        {nullptr, &notABook, "A1", E_INVALIDARG},
    };
    for (const auto& c : cases) {
        // A row with a book name, or with neither name nor book, goes by name; the other two go by
        // pointer. The second row thus tests a null name and the last a foreign pointer.
        const HRESULT result = c.bookName != nullptr || c.book == nullptr
                                   ? m_link->ConnectByName(m_client, CF_TEXT, c.bookName, c.reference)
                                   : m_link->ConnectToBook(m_client, CF_TEXT, c.book, c.reference);
        EXPECT_EQ(result, c.expected) << (c.reference != nullptr ? c.reference : "(no reference)");
        EXPECT_EQ(m_link->Refresh(), S_FALSE);
    }
    EXPECT_EQ(m_link->ConnectToBook(nullptr, CF_TEXT, m_book, "A1"), E_INVALIDARG) << "no client";
    EXPECT_EQ(LiveLinkCount(), m_linksBefore);
}

TEST_F(LinkObjectTest, AClientThatLetsGoOfEverythingInsideSetDataOutlivesItsCall) {
    bool destroyedInSetData = false;
    bool destroyed = false;
    m_client->destroyedInSetData = &destroyedInSetData;
    m_client->destroyed = &destroyed;
    ASSERT_EQ(m_link->ConnectToBook(m_client, CF_TEXT, m_book, "A1"), S_OK);
    // The client's only reference is now the link's, and the link's the client's.
    TextClient* client = m_client;
    m_client = nullptr;
    // The count goes from two to one, leaving the link as sole owner; the null member above stops
    // TearDown from releasing the client again.
    client->Release();
    IZtLink* link = m_link;
    m_link = nullptr;
    // Disconnect gives up the link's reference to the client, and Release the last outside one to
    // the link. The action must run once, though a new link's first pass otherwise pushes twice: a
    // second run would use a link already released.
    client->onSetData = [&] {
        EXPECT_EQ(link->Disconnect(), S_OK);
        link->Release();
    };
    SSLinkFireDirty();
    EXPECT_TRUE(destroyed) << "both went once the push was over";
    EXPECT_FALSE(destroyedInSetData) << "the client was deleted while its SetData ran";
}

TEST_F(LinkObjectTest, TheClassFactoryServesTheObjectUnderBothInterfaceIds) {
    // S_FALSE, for a thread already initialised, also passes and needs its CoUninitialize just the
    // same.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    InstallControlServer();
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(CLSID_ZtLink, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    DWORD cookie = 0;
    // Registering the factory for this process lets CoCreateInstance find the class without a
    // registry entry.
    ASSERT_EQ(CoRegisterClassObject(CLSID_ZtLink, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    IZtLink* created = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ZtLink, nullptr, CLSCTX_INPROC_SERVER, IID_IZtLink,
                               reinterpret_cast<void**>(&created)),
              S_OK);
    ASSERT_NE(created, nullptr);
    IZtLink* forCharts = nullptr;
    // A successful query adds a reference even though the pointer is the same, so both pointers
    // need a Release before the link goes.
    EXPECT_EQ(created->QueryInterface(IID_IZtChartLink, reinterpret_cast<void**>(&forCharts)), S_OK);
    EXPECT_EQ(forCharts, created) << "both ids give the same interface";
    ASSERT_EQ(created->ConnectToBook(m_client, CF_TEXT, m_book, "B2"), S_OK);
    SSLinkFireDirty();
    ASSERT_FALSE(m_client->texts.empty());
    EXPECT_EQ(m_client->texts.back(), "3\r\n");
    forCharts->Release();
    created->Release();
    EXPECT_EQ(LiveLinkCount(), m_linksBefore) << "the last release disconnects";
    // The registration holds its own reference to the factory, which is given up here before the
    // test's own.
    CoRevokeClassObject(cookie);
    factory->Release();
    CoUninitialize();
}

} // namespace
