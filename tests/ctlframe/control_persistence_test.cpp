//===- tests/ctlframe/control_persistence_test.cpp - Saving and loading a control -===//
//
// The three ways a container keeps a control: a stream (here on global memory), a
// storage (a compound file on ILockBytes) and a property bag. Each carries the state
// the control's hooks write to a new control, and the dirty state follows the
// container's protocol.
//
//===----------------------------------------------------------------------===//
#include "control_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ControlPersistenceTest = ControlTest;

/// One medium: saves a control into it and loads another control from it.
struct Medium {
    // Shown by SCOPED_TRACE, so that a failure inside the shared loops tells which medium it
    // belongs to.
    const char* name;
    // Returns what the interface's Save returned. clearDirty tells whether the control may count
    // itself as saved afterwards.
    std::function<HRESULT(IUnknown* control, bool clearDirty)> save;
    // Reads back what the last save through the same Media object wrote, so a save has to come
    // first.
    std::function<HRESULT(IUnknown* control)> load;
};

/// Media that keep what the last save put into them.
class Media {
public:
    Media() {
        // No memory handle is given, so the stream allocates its own, and TRUE lets it free that
        // memory with its last release.
        CreateStreamOnHGlobal(nullptr, TRUE, m_stream.out());
        CreateILockBytesOnHGlobal(nullptr, TRUE, m_bytes.out());
        // The compound file lives in the byte array made just before, so no file on disk is
        // involved. The root is opened for reading and writing because the same storage serves the
        // save and the load.
        StgCreateDocfileOnILockBytes(m_bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     m_storage.out());
        // The new bag starts with one reference, which the destructor gives back. It is a plain
        // pointer, unlike the other members.
        m_bag = new MemoryPropertyBag;
    }
    ~Media() { m_bag->Release(); }

    // Builds the table the tests loop over, one entry for each persistence interface. The
    // functions capture this object and work on its members, so the Media object must outlive the
    // list it returns.
    std::vector<Medium> All() {
        return {
            {"stream", [this](IUnknown* control, bool clearDirty) { return SaveStream(control, clearDirty); },
             [this](IUnknown* control) { return LoadStream(control); }},
            {"storage",
             [this](IUnknown* control, bool clearDirty) { return SaveStorage(control, clearDirty); },
             [this](IUnknown* control) { return LoadStorage(control); }},
            {"property bag",
             [this](IUnknown* control, bool clearDirty) { return SaveBag(control, clearDirty); },
             [this](IUnknown* control) { return LoadBag(control); }},
        };
    }

private:
    HRESULT SaveStream(IUnknown* control, bool clearDirty) {
        Held<IPersistStreamInit> persist;
        control->QueryInterface(IID_IPersistStreamInit, persist.outVoid());
        const LARGE_INTEGER start{};
        // Saving moves the stream position. Without the rewind a second save would be appended,
        // and LoadStream, which starts at the beginning, would read the older state.
        m_stream->Seek(start, STREAM_SEEK_SET, nullptr);
        return persist->Save(m_stream.get(), clearDirty ? TRUE : FALSE);
    }
    HRESULT LoadStream(IUnknown* control) {
        Held<IPersistStreamInit> persist;
        control->QueryInterface(IID_IPersistStreamInit, persist.outVoid());
        const LARGE_INTEGER start{};
        // After a save the position stands behind the written state, so reading has to start from
        // the beginning again.
        m_stream->Seek(start, STREAM_SEEK_SET, nullptr);
        return persist->Load(m_stream.get());
    }
    HRESULT SaveStorage(IUnknown* control, bool clearDirty) {
        Held<IPersistStorage> persist;
        control->QueryInterface(IID_IPersistStorage, persist.outVoid());
        // A save into the storage the object was loaded from is final at once.
        const HRESULT result = persist->Save(m_storage.get(), clearDirty ? TRUE : FALSE);
        // Between Save and SaveCompleted a control may not write to its storage. A null storage
        // tells it to go on with the one it has. The call also follows a failed Save, which is why
        // the result was kept first.
        persist->SaveCompleted(nullptr);
        return result;
    }
    HRESULT LoadStorage(IUnknown* control) {
        Held<IPersistStorage> persist;
        control->QueryInterface(IID_IPersistStorage, persist.outVoid());
        return persist->Load(m_storage.get());
    }
    HRESULT SaveBag(IUnknown* control, bool clearDirty) {
        Held<IPersistPropertyBag> persist;
        control->QueryInterface(IID_IPersistPropertyBag, persist.outVoid());
        // The last argument asks for all properties to be written, including those that still have
        // their default value.
        return persist->Save(m_bag, clearDirty ? TRUE : FALSE, TRUE);
    }
    HRESULT LoadBag(IUnknown* control) {
        Held<IPersistPropertyBag> persist;
        control->QueryInterface(IID_IPersistPropertyBag, persist.outVoid());
        // No error log is passed. The control has to load without one, since the parameter is
        // optional.
        return persist->Load(m_bag, nullptr);
    }

    // Members are destroyed in reverse order, so the storage is released before the byte array it
    // is built on.
    Held<IStream> m_stream;
    Held<ILockBytes> m_bytes;
    Held<IStorage> m_storage;
    MemoryPropertyBag* m_bag;
};

// Asks through the stream interface whichever medium was used, because the control has one dirty
// state for all of them. S_OK means dirty and S_FALSE means unchanged, so the result must not be
// tested with SUCCEEDED, which is true for both.
HRESULT IsDirty(IUnknown* control) {
    Held<IPersistStreamInit> persist;
    control->QueryInterface(IID_IPersistStreamInit, persist.outVoid());
    return persist->IsDirty();
}

TEST_F(ControlPersistenceTest, EachMediumCarriesTheStateToAnotherControl) {
    Media media;
    for (const Medium& medium : media.All()) {
        SCOPED_TRACE(medium.name);
        DummyControl* original = NewControl();
        // The accented letters show that the text survives each medium as Unicode. ChangeCaption
        // also marks the control as modified, whereas the colour below is set directly in its
        // field.
        ASSERT_TRUE(original->ChangeCaption(L"Quarterly \u00e9t\u00e9"));
        original->color = RGB(12, 34, 56);
        EXPECT_EQ(S_OK, IsDirty(original->Unknown()));
        ASSERT_EQ(S_OK, medium.save(original->Unknown(), true));
        // The save was told to clear the dirty state, so the same question now gets the opposite
        // answer.
        EXPECT_EQ(S_FALSE, IsDirty(original->Unknown()));

        DummyControl* copy = NewControl();
        // The copy is made dirty on purpose. Otherwise the clean state expected after the load
        // would prove nothing, since the control might have been clean all along.
        copy->SetModifiedFlag();
        ASSERT_EQ(S_OK, medium.load(copy->Unknown()));
        EXPECT_EQ(L"Quarterly \u00e9t\u00e9", copy->caption);
        EXPECT_EQ(RGB(12, 34, 56), copy->color);
        // A control fresh from its saved state has nothing to save.
        EXPECT_EQ(S_FALSE, IsDirty(copy->Unknown()));
    }
}

TEST_F(ControlPersistenceTest, ASaveThatKeepsTheDirtyStateLeavesTheControlDirty) {
    Media media;
    for (const Medium& medium : media.All()) {
        SCOPED_TRACE(medium.name);
        DummyControl* control = NewControl();
        ASSERT_TRUE(control->ChangeCaption(L"changed"));
        // With false the container keeps the right to ask for another save, as when it writes a
        // copy elsewhere. For the storage the flag travels as the argument that says whether this
        // is the storage the object was loaded from.
        ASSERT_EQ(S_OK, medium.save(control->Unknown(), false));
        EXPECT_EQ(S_OK, IsDirty(control->Unknown()));
    }
}

TEST_F(ControlPersistenceTest, AFailedLoadPassesTheHooksErrorOnAndKeepsTheDirtyState) {
    DummyControl* control = NewControl();
    control->caption = L"kept";
    // Sets the state that the failed load must leave alone: a caption that differs from an empty
    // one and a dirty flag that is on.
    control->SetModifiedFlag();
    // Four bytes of colour and nothing more: the hook's short read is the answer.
    Held<IStream> stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
    const DWORD colour = 0;
    ASSERT_EQ(S_OK, stream->Write(&colour, sizeof(colour), nullptr));
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);

    Held<IPersistStreamInit> persist = Query<IPersistStreamInit>(control->Unknown(), IID_IPersistStreamInit);
    // The read error reaches the container unchanged and is not replaced by a general failure. The
    // caption comes after the colour in the stream, so the load ends before a new caption is there
    // to take over.
    EXPECT_EQ(STG_E_READFAULT, persist->Load(stream.get()));
    EXPECT_EQ(L"kept", control->caption);
    EXPECT_EQ(S_OK, persist->IsDirty());
}

TEST_F(ControlPersistenceTest, AStorageWithoutTheControlsStreamIsRefused) {
    Held<ILockBytes> bytes;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.out()));
    Held<IStorage> storage;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(
                        bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.out()));
    DummyControl* control = NewControl();
    Held<IPersistStorage> persist = Query<IPersistStorage>(control->Unknown(), IID_IPersistStorage);
    // The compound file was created a moment ago and is empty, so the failure is the missing
    // stream and not damaged contents.
    EXPECT_EQ(STG_E_FILENOTFOUND, persist->Load(storage.get()));

    // After a save the storage holds the control's state under its stream name.
    ASSERT_EQ(S_OK, persist->Save(storage.get(), TRUE));
    Held<IStream> contents;
    // Streams inside a storage are opened exclusively. This open therefore also shows that the
    // control no longer holds the stream it has just written, even though SaveCompleted was not
    // called.
    EXPECT_EQ(S_OK, storage->OpenStream(kControlStateStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                        contents.out()));
}

TEST_F(ControlPersistenceTest, InitNewResetsTheStateAndAResetTheControlRefusesFails) {
    DummyControl* control = NewControl();
    control->caption = L"old";
    control->SetModifiedFlag();
    Held<IPersistStreamInit> stream = Query<IPersistStreamInit>(control->Unknown(), IID_IPersistStreamInit);
    // InitNew takes the place of a load: the caption goes back to empty and the dirty flag set
    // above is cleared.
    EXPECT_EQ(S_OK, stream->InitNew());
    EXPECT_EQ(L"", control->caption);
    EXPECT_EQ(S_FALSE, stream->IsDirty());

    control->refuseReset = true;
    Held<IPersistPropertyBag> bag = Query<IPersistPropertyBag>(control->Unknown(), IID_IPersistPropertyBag);
    // The control's refusal must come out of every InitNew. The property bag's version takes no
    // medium, so nothing else can fail here.
    EXPECT_EQ(E_FAIL, bag->InitNew());
    Held<IPersistStorage> storage = Query<IPersistStorage>(control->Unknown(), IID_IPersistStorage);
    Held<ILockBytes> bytes;
    // The storage version needs a real storage, because a null one is refused with E_POINTER
    // before the reset is tried. With a fresh file the E_FAIL below can only be the control's
    // refusal.
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.out());
    Held<IStorage> fresh;
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 fresh.out());
    EXPECT_EQ(E_FAIL, storage->InitNew(fresh.get()));
}

TEST_F(ControlPersistenceTest, NullMediaAndOutPointersAreRefused) {
    DummyControl* control = NewControl();
    Held<IPersistStreamInit> stream = Query<IPersistStreamInit>(control->Unknown(), IID_IPersistStreamInit);
    Held<IPersistStorage> storage = Query<IPersistStorage>(control->Unknown(), IID_IPersistStorage);
    Held<IPersistPropertyBag> bag = Query<IPersistPropertyBag>(control->Unknown(), IID_IPersistPropertyBag);
    EXPECT_EQ(E_POINTER, stream->Load(static_cast<IStream*>(nullptr)));
    EXPECT_EQ(E_POINTER, stream->Save(nullptr, TRUE));
    EXPECT_EQ(E_POINTER, stream->GetClassID(nullptr));
    EXPECT_EQ(E_POINTER, storage->Load(nullptr));
    EXPECT_EQ(E_POINTER, storage->Save(nullptr, TRUE));
    EXPECT_EQ(E_POINTER, storage->InitNew(nullptr));
    // Both arguments are null, but the error is about the bag: LoadBag above passes a null error
    // log too, and its load succeeds.
    EXPECT_EQ(E_POINTER, bag->Load(nullptr, nullptr));
    EXPECT_EQ(E_POINTER, bag->Save(nullptr, TRUE, TRUE));
    CLSID classId{};
    // GetClassID comes from the common base of the persistence interfaces. The container stores
    // this id to create the same class again before loading.
    EXPECT_EQ(S_OK, bag->GetClassID(&classId));
    EXPECT_TRUE(IsEqualCLSID(CLSID_ZtDummyControl, classId));
}

} // namespace
