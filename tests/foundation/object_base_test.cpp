// Object arrays, record tables, the copy context and deferred deletion, with objects
// that count how many of them are alive so that every leak and double delete shows.
#include "foundation/object_base.h"

#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

int g_live = 0;

/// An element that knows its value and counts the live instances.
class Counted : public CSSObject {
public:
    explicit Counted(int value = 0) : value(value) { ++g_live; }
    ~Counted() override { --g_live; }
    CSSObject* Create() const override { return new Counted; }
    void CopyFrom(const CSSObject& source) override { value = static_cast<const Counted&>(source).value; }
    int Differs(const CSSObject& other) const override {
        return value != static_cast<const Counted&>(other).value;
    }
    bool IsEmpty() const override { return value == 0; }
    int value;
};

/// A shared record for the table tests.
class Record : public PooledRecord {
public:
    explicit Record(int value = 0) : value(value) { ++g_live; }
    Record(const Record& other) : PooledRecord(other), value(other.value) { ++g_live; }
    ~Record() override { --g_live; }
    CSSObject* Create() const override { return new Record; }
    void CopyFrom(const CSSObject& source) override { value = static_cast<const Record&>(source).value; }
    int Differs(const CSSObject& other) const override {
        return value != static_cast<const Record&>(other).value;
    }
    int value;
};

/// A row-like array whose elements may only reach index 255.
class SmallArray : public CSSObArray {
public:
    int MaxIndex() const override { return 255; }
};

int ValueAt(const CSSObArray& array, int index) {
    auto* element = static_cast<Counted*>(SSPtrArrayAt(array, index));
    return element ? element->value : -1;
}

std::vector<int> Values(const CSSObArray& array) {
    std::vector<int> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(ValueAt(array, i));
    return values;
}

void Fill(CSSObArray& array, int n) {
    for (int i = 0; i < n; ++i)
        *array.Append() = new Counted(i + 1);
}

class ObjectBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_live = 0;
        ClearCopyContext();
    }
    void TearDown() override {
        DeleteDeferredObjects();
        EXPECT_EQ(g_live, 0) << "objects leaked or deleted twice";
    }
};

} // namespace

TEST_F(ObjectBaseTest, OwnershipAcrossArrayOperations) {
    using Op = void (*)(CSSObArray&);
    struct Case {
        const char* name;
        Op op;
        std::vector<int> expected;
        int live;
    } const cases[] = {
        {"RemoveAt(2,3)", [](CSSObArray& a) { a.RemoveAt(2, 3); }, {1, 2, 6, 7, 8, 9, 10, -1, -1, -1}, 7},
        {"RemoveAt past count", [](CSSObArray& a) { a.RemoveAt(8, 5); }, {1, 2, 3, 4, 5, 6, 7, 8, -1, -1}, 8},
        {"InsertAt(1,2)",
         [](CSSObArray& a) { a.InsertAt(1, 2); },
         {1, -1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         10},
        {"InsertAt past count",
         [](CSSObArray& a) { a.InsertAt(12, 1); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, -1},
         10},
        {"DeleteRange(3,20)",
         [](CSSObArray& a) { a.DeleteRange(3, 20); },
         {1, 2, 3, -1, -1, -1, -1, -1, -1, -1},
         3},
        {"MoveElements down",
         [](CSSObArray& a) { a.MoveElements(0, 7, 3); },
         {8, 9, 10, 4, 5, 6, 7, -1, -1, -1},
         7},
        {"MoveElements up, growing",
         [](CSSObArray& a) { a.MoveElements(9, 8, 2); },
         {1, 2, 3, 4, 5, 6, 7, 8, -1, 9, 10},
         10},
        {"MoveElements of an empty run",
         [](CSSObArray& a) { a.MoveElements(2, 20, 3); },
         {1, 2, -1, -1, -1, 6, 7, 8, 9, 10},
         7},
        // Counts far past the array: the sums must not wrap around.
        {"DeleteRange(3,INT_MAX)",
         [](CSSObArray& a) { a.DeleteRange(3, INT_MAX); },
         {1, 2, 3, -1, -1, -1, -1, -1, -1, -1},
         3},
        {"RemoveAt(2,INT_MAX)",
         [](CSSObArray& a) { a.RemoveAt(2, INT_MAX); },
         {1, 2, -1, -1, -1, -1, -1, -1, -1, -1},
         2},
        {"MoveElements down with a count past the end",
         [](CSSObArray& a) { a.MoveElements(2, 7, INT_MAX); },
         {1, 2, 8, 9, 10, -1, -1, -1, -1, -1},
         5},
        {"MoveElements onto itself",
         [](CSSObArray& a) { a.MoveElements(4, 4, 3); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         10},
        {"SetSize smaller", [](CSSObArray& a) { a.SetSize(4, true, false); }, {1, 2, 3, 4}, 4},
        {"SetAt overwrites",
         [](CSSObArray& a) { a.SetAt(0, new Counted(42)); },
         {42, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         10},
        {"RemoveAll", [](CSSObArray& a) { a.RemoveAll(); }, {}, 0},
    };
    for (const Case& c : cases) {
        CSSObArray array;
        Fill(array, 10);
        c.op(array);
        EXPECT_EQ(Values(array), c.expected) << c.name;
        EXPECT_EQ(g_live, c.live) << c.name;
    }
}

TEST_F(ObjectBaseTest, InsertingPastTheHighestIndexThrowsAndChangesNothing) {
    for (int n : {16384, INT_MAX}) {
        CSSObArray array;
        Fill(array, 10);
        EXPECT_THROW(array.InsertAt(1, n), CSSMemoryException) << n;
        EXPECT_THROW(array.InsertAt(20, n), CSSMemoryException) << n;
        EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << n;
    }
}

TEST_F(ObjectBaseTest, ShrinkThenGrowNeverBringsObjectsBack) {
    CSSObArray array;
    Fill(array, 6);
    ASSERT_TRUE(array.SetSize(2, true, false));
    EXPECT_EQ(g_live, 2);
    array.EnsureSize(6);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, -1, -1, -1, -1}));
    array.RemoveAll();
    EXPECT_EQ(g_live, 0);
}

TEST_F(ObjectBaseTest, GrowthStepsAndCap) {
    struct Case {
        int count;    // a full array of this many slots
        int expected; // capacity after one more append
    } const cases[] = {{0, 4}, {4, 8}, {24, 28}, {60, 70}, {6143, 7166}, {6144, 7168}, {16000, 16384}};
    for (const Case& c : cases) {
        CSSObArray array;
        if (c.count) {
            ASSERT_TRUE(array.SetSize(c.count, true, true));
        }
        ASSERT_GE(array.GetCapacity(), c.count);
        int before = array.GetCapacity();
        ASSERT_NE(array.TryAppend(), nullptr);
        if (before == c.count) {
            EXPECT_GE(array.GetCapacity(), c.expected) << "from " << c.count;
            EXPECT_LE(array.GetCapacity(), c.expected + 1) << "from " << c.count; // the pool may grant a slot
        }
    }
    CSSObArray full;
    ASSERT_TRUE(full.SetSize(16384, true, false));
    EXPECT_EQ(full.TryAppend(), nullptr);
    EXPECT_FALSE(full.SetSize(16385, false, false));
    EXPECT_THROW(full.Append(), CSSMemoryException);
    EXPECT_EQ(full.GetSize(), 16384);

    SmallArray row;
    ASSERT_TRUE(row.SetSize(256, true, false));
    EXPECT_LE(row.GetCapacity(), 257);
    EXPECT_THROW(row.EnsureSize(257), CSSMemoryException);
}

TEST_F(ObjectBaseTest, FreeExtraAndCompaction) {
    CSSObArray array;
    EXPECT_EQ(array.FirstUsedIndex(), -1);
    array.SetSize(5, true, false);
    EXPECT_EQ(array.FirstUsedIndex(), -1);
    array.FreeExtra();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);

    Fill(array, 5);
    static_cast<Counted*>(array.GetAt(1))->value = 0; // now empty
    array.SetAt(4, nullptr);
    array.CompactAll();
    EXPECT_EQ(Values(array), (std::vector<int>{1, -1, 3, 4}));
    EXPECT_EQ(array.FirstUsedIndex(), 0);
    EXPECT_EQ(g_live, 3);
}

TEST_F(ObjectBaseTest, CopyFromMatchesTheSourceSlotBySlot) {
    CSSObArray source, target;
    Fill(source, 4);
    source.SetAt(2, nullptr);
    Fill(target, 6);
    target.SetAt(1, nullptr);
    target.CopyFrom(source);
    EXPECT_EQ(Values(target), (std::vector<int>{1, 2, -1, 4}));
    EXPECT_NE(target.GetAt(0), source.GetAt(0));
    EXPECT_EQ(g_live, 6);
    EXPECT_EQ(DeferredDeleteCount(), 0);
}

TEST_F(ObjectBaseTest, FindOrAddInternsAndRefusesAFullTable) {
    CSSObTable table(2, 0);
    EXPECT_EQ(table.FindOrAdd(new Record(10)), 0);
    EXPECT_EQ(table.FindOrAdd(new Record(20)), 1);
    EXPECT_EQ(table.FindOrAdd(new Record(10)), 0); // the offered copy is deleted
    EXPECT_EQ(table.GetSize(), 2);
    EXPECT_EQ(g_live, 2);
    EXPECT_EQ(table.FindOrAdd(new Record(30)), 2);
    EXPECT_THROW(table.FindOrAdd(new Record(40)), CSSMemoryException);
    EXPECT_EQ(g_live, 3);
}

TEST_F(ObjectBaseTest, MapIndexBetweenWorkbooks) {
    CSSObTable source(10, 0), target(10, 0);
    source.FindOrAdd(new Record(5));
    source.FindOrAdd(new Record(6));
    source.FindOrAdd(new Record(7));
    target.FindOrAdd(new Record(7));

    // Within one workbook indexes pass unchanged.
    EXPECT_EQ(target.MapIndex(source, 2, false), 2);

    auto* bookA = reinterpret_cast<CSSBook*>(0x1000);
    auto* bookB = reinterpret_cast<CSSBook*>(0x2000);
    auto* sheetA = reinterpret_cast<CSSSheet*>(0x1100);
    auto* sheetB = reinterpret_cast<CSSSheet*>(0x2100);
    EXPECT_FALSE(SetCopyContext(sheetB, bookB, sheetA, bookA));
    source.InvalidateFrom(0);

    EXPECT_EQ(target.MapIndex(source, 2, false), 0); // an equal record is found
    EXPECT_EQ(target.MapIndex(source, 0, false), 1); // copied in
    EXPECT_EQ(target.MapIndex(source, 0, false), 1); // memoised, not copied again
    EXPECT_EQ(target.GetSize(), 2);
    EXPECT_EQ(source.RecordAt(0)->MapSlot(), 1);

    // A same-book bracket lets indexes pass whatever the context says.
    BeginSameBookCopy();
    EXPECT_EQ(target.MapIndex(source, 1, false), 1);
    EndSameBookCopy();
    EXPECT_EQ(target.MapIndex(source, 1, true), 2);

    // Sheet tables follow the same-sheet count: two sheets of one book still map.
    CSSObTable sheetSource(10, 1), sheetTarget(10, 1);
    sheetSource.FindOrAdd(new Record(1));
    EXPECT_FALSE(SetCopyContext(sheetB, bookA, sheetA, bookA));
    EXPECT_EQ(GetCopyContext().sameBookCount, 1);
    sheetSource.InvalidateFrom(0);
    EXPECT_EQ(sheetTarget.MapIndex(sheetSource, 0, false), 0);
    EXPECT_EQ(sheetTarget.GetSize(), 1);
    EXPECT_EQ(target.MapIndex(source, 2, false), 2); // book tables pass

    // An index that names no source record has no counterpart: the copy fails rather
    // than keep an index to whatever the target holds there.
    EXPECT_FALSE(SetCopyContext(sheetB, bookB, sheetA, bookA));
    source.SetAt(1, nullptr);
    for (int missing : {1, 3, 40000})
        EXPECT_THROW(target.MapIndex(source, missing, false), CSSMemoryException) << missing;
    EXPECT_EQ(target.GetSize(), 3);

    ClearCopyContext();
    EXPECT_EQ(GetCopyContext().sameSheetCount, 1);
    EXPECT_EQ(GetCopyContext().targetBook, nullptr);
}

TEST_F(ObjectBaseTest, FindOrCopyIntoAFullTableThrowsWithoutLeaking) {
    CSSObTable source(5, 0), target(0, 0);
    source.FindOrAdd(new Record(1));
    target.FindOrAdd(new Record(2));
    source.InvalidateFrom(0);
    EXPECT_THROW(target.FindOrCopy(source.RecordAt(0)), CSSMemoryException);
    EXPECT_EQ(DeferredDeleteCount(), 0);
    EXPECT_EQ(g_live, 2);
}

TEST_F(ObjectBaseTest, CompactionRenumbersAndPurges) {
    CSSObTable table(20, 0);
    for (int v = 1; v <= 6; ++v)
        table.FindOrAdd(new Record(v));
    // Two built-in entries (0 and 1); of the rest, 3 and 5 are in use.
    table.InvalidateFrom(2);
    table.RecordAt(3)->SetMapSlot(kRecordUsed);
    table.RecordAt(5)->SetMapSlot(kRecordUsed);
    table.RecordAt(0)->SetMapSlot(kRecordUsed);
    EXPECT_TRUE(table.RenumberFrom(2));
    EXPECT_EQ(table.RecordAt(0)->MapSlot(), 0);
    EXPECT_EQ(table.RecordAt(1)->MapSlot(), 1);
    EXPECT_EQ(table.RecordAt(3)->MapSlot(), 2);
    EXPECT_EQ(table.RecordAt(5)->MapSlot(), 3);
    table.PurgeUnused(2);
    ASSERT_EQ(table.GetSize(), 4);
    const int expected[] = {1, 2, 4, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<Record*>(table.RecordAt(i))->value, expected[i]);
        EXPECT_EQ(table.RecordAt(i)->MapSlot(), i);
    }
    EXPECT_EQ(g_live, 4);
    EXPECT_FALSE(table.RenumberFrom(2)); // nothing left to drop
}

TEST_F(ObjectBaseTest, DeferredDeletionByIdentity) {
    DeleteDeferredObjects(); // an empty stack: nothing happens
    EXPECT_EQ(DeferredDeleteCount(), 0);

    auto* owned = new Counted(1);
    CSSObArray owner;
    try {
        DeferredDelete outer(owned);
        try {
            DeferredDelete inner(new Counted(2));
            ThrowMemoryException(); // the inner operation fails; its object stays parked
        } catch (const CSSMemoryException&) {
        }
        *owner.Append() = owned;
        outer.Release(); // takes its own entry, not the newer one on top
    } catch (...) {
        FAIL();
    }
    EXPECT_EQ(DeferredDeleteCount(), 1);
    DeleteDeferredObjects();
    EXPECT_EQ(g_live, 1); // the owned object survives the idle clean-up
    EXPECT_EQ(ValueAt(owner, 0), 1);
}

/// A parked object that writes its value into a log when it is deleted.
class Logged : public Counted {
public:
    Logged(int value, std::vector<int>& log) : Counted(value), m_log(log) {}
    ~Logged() override { m_log.push_back(value); }

private:
    std::vector<int>& m_log;
};

TEST_F(ObjectBaseTest, ACleanUpInsideAnOperationSparesWhatItsGuardsHold) {
    // An operation still running holds objects 2 and 4 under guards when a message box
    // it shows runs the idle clean-up; objects 1, 3 and 5 were left by failures.
    std::vector<int> deleted;
    auto* held2 = new Logged(2, deleted);
    auto* held4 = new Logged(4, deleted);
    CSSObArray owner;
    {
        DeferDelete(new Logged(1, deleted));
        DeferredDelete guard2(held2);
        DeferDelete(new Logged(3, deleted));
        DeferredDelete guard4(held4);
        DeferDelete(new Logged(5, deleted));

        DeleteDeferredObjects();
        EXPECT_EQ(deleted, (std::vector<int>{5, 3, 1})); // newest first
        EXPECT_EQ(DeferredDeleteCount(), 2);

        // The operation goes on with both: one finds its owner, the other is given up.
        *owner.Append() = held2;
        guard2.Release();
        EXPECT_EQ(DeferredDeleteCount(), 1);
        DeleteDeferredObjects();
        EXPECT_EQ(DeferredDeleteCount(), 1); // still held
    }
    // The guard of 4 went without a Release, as when an exception leaves its scope.
    EXPECT_EQ(DeferredDeleteCount(), 1);
    DeleteDeferredObjects();
    EXPECT_EQ(deleted, (std::vector<int>{5, 3, 1, 4}));
    EXPECT_EQ(DeferredDeleteCount(), 0);
    EXPECT_EQ(ValueAt(owner, 0), 2);
}

TEST_F(ObjectBaseTest, AFullDeferredStackDeletesWhatItRefuses) {
    for (int i = 0; i < kDeferredDeleteDepth; ++i)
        DeferDelete(new Counted(i));
    EXPECT_THROW(DeferDelete(new Counted(99)), CSSMemoryException);
    EXPECT_EQ(g_live, kDeferredDeleteDepth);
    DeleteDeferredObjects();
    EXPECT_EQ(g_live, 0);
}

TEST_F(ObjectBaseTest, ObjectsLiveInTheRecordPool) {
    auto* object = new Counted(3);
    EXPECT_TRUE(IsValidPointer(object, sizeof(Counted), RecordPool));
    delete object;
}
