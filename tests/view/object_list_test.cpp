//===- tests/view/object_list_test.cpp - Drawing objects and a sheet's list -------===//

#include "view_test_support.h"

#include "model/graphic_object.h"
#include "model/object_list.h"

#include "foundation/error_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Appending is what takes the id: NextFreeId only proposes one and repeats it until an object
// holds it. The list then owns the object, so a caller may delete the returned pointer only after
// unlinking it.
TestObject* AddObject(ObjectList& list, const char* name = nullptr) {
    auto* object = new TestObject(list.GetSheet());
    object->SetId(list.NextFreeId());
    object->SetName(name);
    list.Append(object);
    return object;
}

std::vector<uint16_t> Ids(const ObjectList& list) {
    std::vector<uint16_t> ids;
    for (GraphicObject* o = list.GetHead(); o; o = o->GetNext())
        ids.push_back(o->GetId());
    return ids;
}

TEST(ObjectList, NewIdsAreTheFirstFreeOnesFromTheCounterOn) {
    ObjectList list(nullptr);
    AddObject(list);
    AddObject(list);
    AddObject(list);
    EXPECT_EQ(Ids(list), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(list.NextFreeId(), 4);
    EXPECT_EQ(list.NextFreeId(), 4); // stays until taken

    // Ids 1 to 3 are taken and the counter stands at 4. The freed 2 lies behind it, so the answer
    // remains 4.
    list.Delete(list.FindById(2)); // an id below the counter is not reused first
    EXPECT_EQ(list.NextFreeId(), 4);
    // The new object first takes 4 and is then renumbered to 5, which leaves 4 free for the next
    // object. After that 4 and 5 are both in use and the search ends at 6.
    AddObject(list)->SetId(5); // the counter steps over ids in use
    AddObject(list);
    EXPECT_EQ(Ids(list), (std::vector<uint16_t>{1, 3, 5, 4}));
    EXPECT_EQ(list.NextFreeId(), 6);
}

// With every id taken there is none to give; one freed is found again from the counter.
TEST(ObjectList, AFullListHasNoFreeIdAndFindsTheOneFreedAgain) {
    ObjectList list(nullptr);
    // The loop variable is wider than an id because a 16-bit one would wrap from 65535 to 0 and
    // the loop would never end.
    for (uint32_t id = 1; id <= 65535; ++id) {
        auto* object = new TestObject(list.GetSheet());
        object->SetId(static_cast<uint16_t>(id));
        list.Append(object);
    }
    EXPECT_EQ(list.NextFreeId(), 0);
    EXPECT_EQ(list.NextFreeId(), 0);
    // The search has to wrap round to reach 300. Freeing 65535 afterwards changes nothing, since
    // 300 is still unused and remains the answer.
    list.Delete(list.FindById(300));
    EXPECT_EQ(list.NextFreeId(), 300);
    list.Delete(list.FindById(65535));
    EXPECT_EQ(list.NextFreeId(), 300) << "the stored id stays until an object takes it";
}

TEST(ObjectList, FindByNameIgnoresCaseAndNeverFindsTheUnnamed) {
    ObjectList list(nullptr);
    AddObject(list);
    TestObject* button = AddObject(list, "Button 1");
    // An empty name counts as no name, so looking up "" must give null although an object was
    // given exactly that text.
    AddObject(list, "");
    EXPECT_EQ(list.FindByName("BUTTON 1"), button);
    EXPECT_EQ(list.FindByName(""), nullptr);
    EXPECT_EQ(list.FindByName(nullptr), nullptr);
    EXPECT_EQ(list.FindById(2), button);
    EXPECT_EQ(list.FindById(9), nullptr);
}

TEST(ObjectList, ZOrderMovesKeepTheLinksConsistent) {
    ObjectList list(nullptr);
    TestObject* a = AddObject(list);
    TestObject* b = AddObject(list);
    TestObject* c = AddObject(list);
    // The ids run 1, 2, 3 for a, b, c. Moving a to the tail gives 2, 3, 1, and moving c to the
    // head then gives 3, 2, 1.
    list.MoveToTail(a);
    EXPECT_EQ(Ids(list), (std::vector<uint16_t>{2, 3, 1}));
    list.MoveToHead(c);
    EXPECT_EQ(Ids(list), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(list.GetHead(), c);
    EXPECT_EQ(list.GetTail(), a);
    EXPECT_EQ(a->GetPrevious(), b);
    EXPECT_EQ(c->GetPrevious(), nullptr);

    // Unlink detaches b without destroying it, so the test deletes it itself. Delete and DeleteAll
    // do both steps.
    list.Unlink(b);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(b->GetNext(), nullptr);
    EXPECT_EQ(b->GetPrevious(), nullptr);
    EXPECT_EQ(c->GetNext(), a);
    delete b;
    list.Delete(a);
    EXPECT_EQ(list.GetTail(), c);
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(ObjectList, BoundingRangeHoldsEveryAnchorAndIsAllMinusOneWhenEmpty) {
    ObjectList list(nullptr);
    CSSRange range;
    list.GetBoundingRange(range);
    EXPECT_EQ(range, CSSRange(-1, -1, -1, -1));

    // The range takes the smaller first row and column and the larger last ones: 2 from 2 and 8, 1
    // from 5 and 1, 9 from 4 and 9, 6 from 6 and 3.
    AddObject(list)->Anchor() = CSSObjectAnchor{2, 5, 4, 6, 0, 0, 0, 0};
    AddObject(list)->Anchor() = CSSObjectAnchor{8, 1, 9, 3, 0, 0, 0, 0};
    list.GetBoundingRange(range);
    EXPECT_EQ(range, CSSRange(2, 1, 9, 6));
}

TEST(ObjectList, CopyKeepsIdsAttributesAndTheCounter) {
    ObjectList source(nullptr);
    TestObject* first = AddObject(source, "Oval 1");
    first->extra = 42;
    first->SetVisible(false);
    first->SetFlags(uint16_t(first->GetFlags() | kObjFlagMarked)); // not copied
    first->Anchor().lastColFraction = 512;
    AddObject(source, "Line 7")->SetId(7);
    source.NextFreeId();

    ObjectList target(nullptr);
    // An object already in the target shows that CopyFrom replaces the contents instead of adding
    // to them.
    AddObject(target, "goes");
    target.CopyFrom(source);
    ASSERT_EQ(Ids(target), (std::vector<uint16_t>{1, 7}));
    // The cast holds only if copying keeps the concrete type; the check of extra below reads a
    // field of TestObject itself.
    auto* copy = static_cast<TestObject*>(target.GetHead());
    EXPECT_STREQ(copy->GetName(), "Oval 1");
    EXPECT_NE(copy->GetName(), first->GetName()); // its own pooled copy
    EXPECT_EQ(copy->extra, 42);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_EQ(copy->GetFlags() & kObjFlagMarked, 0);
    EXPECT_EQ(copy->Anchor(), first->Anchor());
    EXPECT_EQ(target.GetNextId(), source.GetNextId());
    EXPECT_EQ(target.FindByName("goes"), nullptr);
}

TEST(GraphicObject, TheBaseHasNoControlPropertiesFillOrLine) {
    TestObject object(nullptr);
    EXPECT_EQ(object.GetFlags(), kObjFlagsNew);
    int32_t value = 0;
    uint32_t cell = 0;
    char buffer[8] = "";
    EXPECT_EQ(object.SetValue(1), SSErrorInvalidObjectType);
    EXPECT_EQ(object.GetValue(value), SSErrorInvalidObjectType);
    EXPECT_EQ(object.SetCellLink(1, 0), SSErrorInvalidObjectType);
    EXPECT_EQ(object.GetCellLink(value, cell), SSErrorInvalidObjectType);
    EXPECT_EQ(object.AddItem("x"), SSErrorInvalidObjectType);
    EXPECT_EQ(object.GetItems(buffer, sizeof buffer), SSErrorInvalidObjectType);
    EXPECT_EQ(object.SetText("x"), SSErrorInvalidObjectType);
    ObjectFill fill;
    ObjectLine line;
    // Fill and line calls answer 0 here, unlike the control calls above, which report an invalid
    // object type.
    EXPECT_EQ(object.GetFill(fill), 0);
    EXPECT_EQ(object.SetLine(line), 0);
    EXPECT_EQ(object.GetFormula(), nullptr);
    // Without a view that has screen metrics an anchor cannot be placed.
    EXPECT_EQ(object.SetPos(nullptr, 1, 1, 2, 2), SSErrorInvalidRequest);

    // The count bounds the name, not a terminator: eight bytes of the text give "Chart 12".
    object.SetNameFromBytes("Chart 12xyz", 8);
    EXPECT_STREQ(object.GetName(), "Chart 12");
    object.SetName("");
    EXPECT_EQ(object.GetName(), nullptr);
}

} // namespace
