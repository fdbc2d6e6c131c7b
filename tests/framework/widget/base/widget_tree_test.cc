/*
 * Exercises the widget tree: linking children under a parent, reordering them, finding them,
 * carrying counts and ratios along the parent chain, and destroying whole subtrees. The tests
 * build small trees under an emptied page, act on them, and then read the widgets' fields
 * directly. Effects arrive in stages: queued moves happen in RunTreeOperations, queued events
 * reach callbacks in Drain, and timers and deletion countdowns advance with frames->Run, so a
 * check placed before or after such a call means something different. Deletion tests compare the
 * global counts with values read at their start instead of with absolute numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/base/widget_base.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

// Follows the raw first-child and next-sibling links, so a comparison with the result tests both
// the membership and the order of the list, independently of GetChildAt and child_count_.
std::vector<WidgetBase*> Children(WidgetBase* w) {
  std::vector<WidgetBase*> out;
  for (WidgetBase* c = w->first_child_; c != nullptr; c = c->next_sibling_) out.push_back(c);
  return out;
}

// Tree tests count the page's children: they start from an empty page.
class TreeTest : public testing::PageTest {
 protected:
  // Removes the widget that the base fixture puts on the page, so child counts and orders start
  // from zero. The pointer is set to null because it would otherwise dangle after the delete.
  void SetUp() override {
    PageTest::SetUp();
    delete widget;
    widget = nullptr;
    (void)environment->event_queue().Clear();  // its init event named it
  }
  // Creates a widget under the given parent and returns a plain pointer. Without a name the id
  // stays as the constructor left it, which is enough for tests that compare pointers.
  WidgetBase* Make(WidgetBase* parent, const char* name = nullptr) {
    auto* w = NewForTest<WidgetBase>(parent);
    if (name != nullptr) w->id_.FromName(name);
    return w;
  }
};

TEST_F(TreeTest, ConstructionLinksUnderTheParentAndQueuesInit) {
  (void)environment->event_queue().Clear();
  WidgetBase* a = Make(page);
  WidgetBase* b = Make(page);
  // The constructor appends at the end, so creation order is sibling order. The reordering tests
  // below rely on this for their starting lists.
  EXPECT_EQ((std::vector<WidgetBase*>{a, b}), Children(page));
  EXPECT_EQ(2u, page->child_count_);
  EXPECT_EQ(page, a->screen_);
  EXPECT_EQ(environment.get(), a->environment_);
  EXPECT_EQ(&environment->event_queue(), a->event_queue_);
  EXPECT_EQ(kWidgetStateInitialising, a->GetState());
  EXPECT_EQ(3, a->transform_dirty_);
  EXPECT_EQ(0x09, a->state_flags0_);
  EXPECT_EQ(0x29, a->state_flags1_);
  EXPECT_EQ(0xFFFFFFFFu, a->packed_colour_);
  EXPECT_EQ(4u, a->AnchorMode(0));
  EXPECT_EQ(2, a->touch_watch_state());
  EXPECT_EQ(2, environment->event_queue().Count()) << "one 0x1001 per widget";
  WidgetEvent event;
  // Pop hands out events in creation order, so the first one belongs to a and not to b.
  ASSERT_EQ(0, environment->event_queue().Pop(&event));
  EXPECT_EQ(0x441001u, event.kind);
  EXPECT_EQ(a, event.target);

  // Passing 0xFF sets all creation bits, yet the flags differ from those of a only by 0x06: 0x29 |
  // 0x06 = 0x2F. The remaining bits must not leak into state_flags1_.
  WidgetBase loose(nullptr, 0xFF);
  EXPECT_EQ(0, loose.transform_dirty_);
  EXPECT_EQ(0x2F, loose.state_flags1_) << "creation flag bits 1 and 2 only";
  EXPECT_EQ(nullptr, loose.screen_);
}

// A widget's focusable count covers its descendants but not itself, so attaching or detaching a
// subtree has to adjust the whole chain of ancestors.
TEST_F(TreeTest, CountersFollowChildrenAndStayInRange) {
  WidgetBase* a = Make(page);
  WidgetBase* b = Make(a);
  b->SetFocusable(1);
  WidgetBase* c = NewForTest<WidgetBase>(nullptr);
  c->SetFocusable(1);
  // c became focusable while detached, so its contribution can reach b, a and the page only
  // through this attachment.
  ASSERT_EQ(0, c->SetParent(b, nullptr));
  // b counts for a and the page, c for b, a and the page.
  EXPECT_EQ(1, b->focusable_count_);
  EXPECT_EQ(2, a->focusable_count_);
  EXPECT_EQ(2, page->focusable_count_);
  ASSERT_EQ(0, c->SetParent(nullptr, nullptr));
  EXPECT_EQ(1, a->focusable_count_);
  EXPECT_EQ(1, page->focusable_count_);
  // Removing more than was counted stops at 0.
  a->AddChildCounters(-5, -5);
  // One was still counted, and 1 - 5 would be negative; a plain 16-bit wrap would give a huge
  // count instead of 0.
  EXPECT_EQ(0, a->focusable_count_);
  a->AddChildCounters(70000, 0);
  // 70000 does not fit in 16 bits. Wrapping would leave 4464, while clamping keeps the counter at
  // its maximum of 65535.
  EXPECT_EQ(0xFFFF, a->focusable_count_);
  // Detached above, c is no longer in the page's tree, so the test deletes it itself.
  delete c;
}

// Covers the moves that act at once. Each step starts from the order the previous one left, so
// inserting a step in the middle changes the lists expected after it.
TEST_F(TreeTest, ReorderingOperations) {
  WidgetBase* a = Make(page);
  WidgetBase* b = Make(page);
  WidgetBase* c = Make(page);
  EXPECT_EQ(0, a->MoveBackOne());
  EXPECT_EQ((std::vector<WidgetBase*>{a, b, c}), Children(page)) << "first stays first";
  // The return values at the two ends differ: moving the first child back gives 0, moving the last
  // one forward gives 1, and neither changes the list.
  EXPECT_EQ(1, c->MoveForwardOne());
  EXPECT_EQ((std::vector<WidgetBase*>{a, b, c}), Children(page)) << "last stays last";
  EXPECT_EQ(0, a->MoveForwardOne());
  EXPECT_EQ((std::vector<WidgetBase*>{b, a, c}), Children(page));
  EXPECT_EQ(0, c->MoveBackOne());
  EXPECT_EQ((std::vector<WidgetBase*>{b, c, a}), Children(page));
  WidgetBase* grandchild = Make(b);
  // The grandchild is not a sibling of a, so the move climbs to the sibling that contains it, b,
  // and puts a behind that: {b, c, a} becomes {b, a, c}.
  EXPECT_EQ(0, a->MoveAfterSibling(grandchild));
  EXPECT_EQ((std::vector<WidgetBase*>{b, a, c}), Children(page));
  WidgetBase stranger(nullptr);
  // Widgets without a common parent yield -1 and no move. The page's own MoveChild and RemoveChild
  // report a foreign widget with 0 instead.
  EXPECT_EQ(-1, a->MoveAfterSibling(&stranger));
  EXPECT_EQ(-1, stranger.MoveBackOne());
  EXPECT_EQ(1, page->MoveChild(a, a));
  EXPECT_EQ(0, page->MoveChild(&stranger, nullptr));
  EXPECT_EQ(0, page->RemoveChild(&stranger));
}

// Queues each move, then runs the queue and compares the order. The cases share one tree and build
// on each other, so every expected list is the starting list of the next case.
TEST_F(TreeTest, QueuedTreeOperationsRunInOrder) {
  WidgetBase* a = Make(page);
  WidgetBase* b = Make(page);
  WidgetBase* c = Make(page);
  WidgetBase* inner = Make(c);
  WidgetBase stranger(nullptr);
  struct Case {
    const char* name;
    // Queueing succeeds even for a target outside the subtree; whether the target is usable is
    // decided when the operation runs.
    std::function<int32_t()> queue;
    std::vector<WidgetBase*> order;
  };
  const Case kCases[] = {
      {"before a sibling", [&] { return c->QueueMoveBefore(a); }, {c, a, b}},
      {"before a widget outside the subtree does nothing",
       [&] { return c->QueueMoveBefore(&stranger); },
       {c, a, b}},
      {"after the child that holds a grandchild",
       [&] { return a->QueueMoveAfter(inner); },
       {c, a, b}},
      {"back one", [&] { return b->QueueTreeOperation(1, 0, kTreeMoveBackOne); }, {c, b, a}},
      {"forward one", [&] { return c->QueueTreeOperation(1, 0, kTreeMoveForwardOne); }, {b, c, a}},
      {"to the front", [&] { return a->QueueTreeOperation(1, 0, kTreeMoveToFront); }, {a, b, c}},
      {"to the end", [&] { return a->QueueTreeOperation(1, 0, kTreeMoveToEnd); }, {b, c, a}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(0, k.queue());
    // Before the queue runs, all three children must still be linked: queueing alone must not take
    // a widget out of the list.
    EXPECT_EQ(Children(page).size(), 3u);
    RunTreeOperations();
    EXPECT_EQ(k.order, Children(page));
  }
  // For a move under another widget the first argument carries the new parent as an integer,
  // whereas the one-step and end moves above pass 1 there.
  ASSERT_EQ(0, inner->QueueTreeOperation(reinterpret_cast<uintptr_t>(a), 0, kTreeMoveUnder));
  RunTreeOperations();
  EXPECT_EQ(a, inner->parent_);
  // These are refused while queueing: no new parent, a move relative to itself, a null sibling,
  // and a widget that has no parent to be moved within.
  EXPECT_EQ(-1, a->QueueTreeOperation(0, 0, kTreeMoveUnder));
  EXPECT_EQ(-1, a->QueueMoveBefore(a));
  EXPECT_EQ(-1, a->QueueMoveBefore(nullptr));
  EXPECT_EQ(-1, stranger.QueueMoveAfter(a));
}

// The searched widget lies three levels down, page > b > b1 > deep, so the three modes give three
// different answers for the same id.
TEST_F(TreeTest, FindingByIdAndIndex) {
  WidgetBase* a = Make(page, "a");
  WidgetBase* b = Make(page, "b");
  WidgetBase* deep = Make(Make(b, "b1"), "deep");
  struct Case {
    const char* name;
    int32_t mode;
    WidgetBase* expected;
  };
  const Case kCases[] = {{"deepest match", 0, deep},
                         {"the direct child that holds it", 1, b},
                         {"direct children only", 2, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, page->FindChild(ResourceId("deep"), c.mode));
  }
  EXPECT_EQ(a, page->FindChild(ResourceId("a"), 2));
  EXPECT_EQ(nullptr, page->FindChild(ResourceId("x", 0), 0)) << "id 0 finds nothing";
  EXPECT_EQ(a, page->GetChildAt(0));
  EXPECT_EQ(b, page->GetChildAt(1));
  EXPECT_EQ(nullptr, page->GetChildAt(2));
  EXPECT_EQ(nullptr, page->GetChildAt(-1));
  EXPECT_EQ(nullptr, page->GetChildAt(-2)) << "a negative index names no child";
  // The answer is a widget pointer and not a flag: the descendant itself when found, null
  // otherwise. Mode 2 accepts direct children only, so deep fails and a passes.
  EXPECT_EQ(deep, page->IsAncestorOf(deep, 0));
  EXPECT_EQ(nullptr, page->IsAncestorOf(deep, 2));
  EXPECT_EQ(a, page->IsAncestorOf(a, 2));
  EXPECT_EQ(nullptr, a->IsAncestorOf(deep, 0));
  // Destroy leaves a linked until its countdown ends, so lookups have to skip it by state and
  // cannot rely on it being gone from the list.
  a->Destroy();
  EXPECT_EQ(nullptr, page->FindChild(ResourceId("a"), 2)) << "a widget being deleted is skipped";
  EXPECT_EQ(nullptr, page->IsAncestorOf(a, 0));
}

// Records the ids of the callbacks that fire, in order. The callback is a plain function pointer,
// so the log's address travels in the callback word and is cast back; a log must therefore stay in
// place while callbacks can still reach it.
struct IdLog {
  std::vector<int32_t> ids;
  static void Function(int32_t id, EventHandler*, WidgetEvent*, uintptr_t word) {
    reinterpret_cast<IdLog*>(word)->ids.push_back(id);
  }
  void Listen(WidgetBase* w, int32_t id) {
    // A failed ASSERT_EQ leaves this helper only; the calling test continues, now with a recorded
    // failure.
    ASSERT_EQ(0, w->AddCallback(id,
                                NewForTest<EventFunctionCallback>(
                                    &Function, reinterpret_cast<uintptr_t>(this), kCallbackOwned),
                                0));
  }
};

// A state change raises one id inside SetState and a second one when the queue is drained. Setting
// the state the widget already has succeeds but raises neither.
TEST_F(TreeTest, StatesRaiseTheirEventsAndImmediateCallbacks) {
  WidgetBase* w = Make(page);
  IdLog log;
  for (int32_t id : {0x20080004, 0x20080003, 0x80004, 0x80003, 0x80002}) log.Listen(w, id);
  (void)frames->Drain();
  struct Case {
    int32_t state;
    std::vector<int32_t> immediate;
    std::vector<int32_t> after_drain;
  };
  const Case kCases[] = {
      {kWidgetStatePreparing, {0x20080003}, {0x20080003, 0x80003}},
      {kWidgetStatePreparing, {}, {}},
      {kWidgetStateReady, {0x20080004}, {0x20080004, 0x80004}},
  };
  for (const Case& c : kCases) {
    // Cleared once per case and not between the two checks, so the list after the drain still
    // begins with the immediate id.
    log.ids.clear();
    EXPECT_EQ(0, w->SetState(c.state, -1));
    EXPECT_EQ(c.immediate, log.ids);
    (void)frames->Drain();
    EXPECT_EQ(c.after_drain, log.ids);
  }
}

// The holder is told once, when its count of preparing descendants returns to 0. b sits one level
// deeper than a to show that the count includes more than direct children.
TEST_F(TreeTest, TheLastPreparingDescendantRaisesChildrenPrepared) {
  WidgetBase* holder = Make(page);
  WidgetBase* a = Make(holder);
  WidgetBase* b = Make(Make(holder));
  IdLog log;
  log.Listen(holder, 0x80007);
  ASSERT_EQ(0, a->SetState(kWidgetStatePreparing, -1));
  ASSERT_EQ(0, b->SetState(kWidgetStatePreparing, -1));
  EXPECT_EQ(2, holder->preparing_count_);
  EXPECT_EQ(2, page->preparing_count_);
  ASSERT_EQ(0, a->SetState(kWidgetStateReady, -1));
  (void)frames->Drain();
  // With a ready, b still prepares: the count went from 2 to 1, so nothing may fire yet.
  EXPECT_TRUE(log.ids.empty());
  ASSERT_EQ(0, b->SetState(kWidgetStateReady, -1));
  (void)frames->Drain();
  EXPECT_EQ(std::vector<int32_t>{0x80007}, log.ids);
  EXPECT_EQ(0, page->preparing_count_);
}

// The cumulative values are products along the parent chain, and they must be recomputed when an
// ancestor changes or the widget gets a new parent.
TEST_F(TreeTest, CumulativeShowRatioAndAlpha) {
  WidgetBase* a = Make(page);
  WidgetBase* b = Make(a);
  a->ApplyShowRatio(0.5f);
  b->ApplyShowRatio(0.5f);
  EXPECT_FLOAT_EQ(0.25f, b->cumulative_show_ratio_);
  // 2.0 is clamped to 1.0, so b's cumulative ratio becomes 1.0 * 0.5 = 0.5 without any call on b.
  a->ApplyShowRatio(2.0f);
  EXPECT_FLOAT_EQ(1.0f, a->show_ratio_);
  EXPECT_FLOAT_EQ(0.5f, b->cumulative_show_ratio_);
  a->ApplyShowRatio(-1.0f);
  EXPECT_FLOAT_EQ(1.0f, a->show_ratio_) << "negative keeps";
  EXPECT_EQ(0, a->ApplyAlpha(0.5f));
  EXPECT_EQ(0, b->ApplyAlpha(0.4f));
  EXPECT_FLOAT_EQ(0.2f, b->cumulative_alpha_);
  WidgetBase* c = NewForTest<WidgetBase>(nullptr);
  ASSERT_EQ(0, c->ApplyAlpha(0.5f));
  c->ApplyShowRatio(0.5f);
  ASSERT_EQ(0, c->SetParent(b, nullptr));
  // b's cumulative alpha is 0.5 * 0.4 = 0.2, and c's own 0.5 makes 0.1. For the show ratio it is
  // 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(0.1f, c->cumulative_alpha_) << "recomputed against the new parent";
  EXPECT_FLOAT_EQ(0.25f, c->cumulative_show_ratio_);
}

// Destroy marks the whole subtree at once, but the memory goes later, after a countdown in frames.
// A parent must outlast its children because they still point to it.
TEST_F(TreeTest, DestroyedParentWaitsForItsChildren) {
  WidgetBase* parent = Make(page);
  WidgetBase* child = Make(parent);
  IdLog log;
  log.Listen(child, 0x80002);
  const int32_t deleting = WidgetGlobals::DeletingCount();
  const int32_t alive = WidgetGlobals::WidgetCount();
  parent->Destroy();
  EXPECT_EQ(kWidgetStateDestroyed, parent->GetState());
  EXPECT_EQ(kWidgetStateDestroyed, child->GetState());
  EXPECT_EQ(2, parent->delete_countdown_);
  EXPECT_EQ(deleting + 2, WidgetGlobals::DeletingCount());
  // Once destroyed, a widget refuses to change its parent.
  EXPECT_EQ(-1, parent->SetParent(page, nullptr));
  (void)frames->Drain();
  EXPECT_EQ(std::vector<int32_t>{0x80002}, log.ids) << "destroyed still raises 0x80002";
  // Give the child a longer countdown: the parent waits at 1 for it.
  child->delete_countdown_ = 4;
  // The parent goes from 2 to 1 and stays there, while the child goes from 4 to 2.
  frames->Run(2);
  EXPECT_EQ(1, parent->delete_countdown_);
  EXPECT_EQ(alive, WidgetGlobals::WidgetCount());
  frames->Run(1);
  EXPECT_EQ(alive, WidgetGlobals::WidgetCount());
  EXPECT_EQ(1, parent->delete_countdown_);
  // The child's countdown runs out first; the parent, counted after its
  // children, then finds none left and goes in the same step.
  frames->Run(1);
  EXPECT_EQ(alive - 2, WidgetGlobals::WidgetCount());
  EXPECT_EQ(0u, page->child_count_);
  EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
}

// A child attached to a dying parent is destroyed with it, and the parent's countdown starts again
// from the full delay, so the newcomer gets its time too.
TEST_F(TreeTest, InsertingIntoAWidgetBeingDeletedDestroysTheChild) {
  WidgetBase* parent = Make(page);
  parent->Destroy();
  // Forced to the last step, so that the restart of the countdown is visible below.
  parent->delete_countdown_ = 1;
  WidgetBase* child = NewForTest<WidgetBase>(nullptr);
  EXPECT_EQ(0, child->SetParent(parent, nullptr));
  EXPECT_EQ(kWidgetStateDestroyed, child->GetState());
  EXPECT_EQ(WidgetGlobals::DeletionDelay(), parent->delete_countdown_);
  frames->Run(4);
  EXPECT_EQ(0u, page->child_count_);
}

TEST_F(TreeTest, DestroyRunsDestroyCallbacksAndCanBeRedirected) {
  WidgetBase* shelf = Make(page);
  WidgetBase* w = Make(page);
  static int calls = 0;
  calls = 0;
  // The callback adds its word, 3, so the final value of 3 proves that exactly one run took place
  // over both Destroy calls.
  ASSERT_TRUE(w->destroy_callbacks_.PushBack(
      DestroyCallback{[](WidgetBase*, uintptr_t word) { calls += static_cast<int>(word); }, 3}));
  // When this hook returns a widget, Destroy queues a move under that widget in place of the
  // deletion; here the word holds the shelf.
  w->destroy_redirect_ = [](WidgetBase*, uintptr_t word) {
    return reinterpret_cast<WidgetBase*>(word);
  };
  w->destroy_redirect_word_ = reinterpret_cast<uintptr_t>(shelf);
  w->Destroy();
  EXPECT_EQ(0, w->delete_countdown_) << "redirected, not destroyed";
  RunTreeOperations();
  EXPECT_EQ(shelf, w->parent_);
  // Without clearing the hook the second Destroy would be redirected again.
  w->destroy_redirect_ = nullptr;
  w->Destroy();
  EXPECT_EQ(3, calls);
}

// DeleteLater overrides a running suspension, marks the subtree, and calls for destruction when
// its time is up. After that the ordinary frame countdown follows.
TEST_F(TreeTest, DeleteLaterAndSuspension) {
  WidgetBase* w = Make(page);
  WidgetBase* child = Make(w);
  const int32_t deleting = WidgetGlobals::DeletingCount();
  ASSERT_EQ(0, w->SuspendFor(0, 1000.0f));
  EXPECT_NE(0, child->state_flags2_ & kFlag2Suspended);
  ASSERT_EQ(0, w->DeleteLater(100.0f));
  EXPECT_EQ(-1, w->DeleteLater(100.0f)) << "already marked";
  EXPECT_EQ(-1, w->SuspendFor(0, 10.0f));
  EXPECT_EQ(0, child->state_flags2_ & kFlag2Suspended) << "resumed with force";
  EXPECT_NE(0, child->state_flags2_ & kFlag2MarkedForDeletion);
  // The flag reaches the child as well, but the global count rises by one for the marked widget
  // alone; the child is counted when the destruction starts.
  EXPECT_EQ(deleting + 1, WidgetGlobals::DeletingCount());
  frames->Run(5);
  EXPECT_EQ(0, w->delete_countdown_);
  frames->Run(1);
  EXPECT_EQ(kWidgetStateDestroyed, w->GetState()) << "100 ms is 6 frames";
  EXPECT_EQ(deleting + 2, WidgetGlobals::DeletingCount()) << "the widget and its child count down";
  frames->Run(3);
  EXPECT_EQ(0u, page->child_count_);
  EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
}

TEST_F(TreeTest, AWaitWhoseTimerFindsNoRoomEndsAtOnce) {
  // Suspended and then marked for deletion while the global heap is full:
  // neither wait gets a timer, and neither may then wait for ever.
  WidgetBase* suspended = Make(page);
  WidgetBase* doomed = Make(page);
  const int32_t deleting = WidgetGlobals::DeletingCount();
  {
    // The heap is full only inside this block. Both widgets were made before it, and the frames
    // below run with memory available again.
    GlobalHeapFill full;
    ASSERT_EQ(0, suspended->SuspendFor(0, 1000.0f));
    ASSERT_EQ(0, doomed->DeleteLater(1000.0f));
  }
  frames->Run(1);
  EXPECT_EQ(0, suspended->state_flags2_ & (kFlag2Suspended | kFlag2PendingEntry));
  EXPECT_EQ(kWidgetStateDestroyed, doomed->GetState());
  frames->Run(3);
  EXPECT_EQ(1u, page->child_count_) << "the doomed widget is freed";
  EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
}

TEST_F(TreeTest, SuspensionFreezesTimedCallbacksAndWaitsForPreparingChildren) {
  WidgetBase* w = Make(page);
  WidgetBase* child = Make(w);
  ASSERT_EQ(0, child->SetState(kWidgetStatePreparing, -1));
  // With 1 as first argument the suspension also waits for preparing children, so it ends when
  // both the 16 ms have passed and no child prepares any more.
  ASSERT_EQ(0, w->SuspendFor(1, 16.0f));
  frames->Run(5);
  EXPECT_NE(0, w->state_flags2_ & kFlag2Suspended) << "still waits for the preparing child";
  ASSERT_EQ(0, child->SetState(kWidgetStateReady, -1));
  frames->Run(1);
  EXPECT_EQ(0, w->state_flags2_ & (kFlag2Suspended | kFlag2WaitsForChildren | kFlag2PendingEntry));
}

TEST_F(TreeTest, InputLocksSaturateAndUnlockOnTime) {
  WidgetBase* w = Make(page);
  // The timed lock counts once however often it is renewed. Both calls come before any frame, so
  // the unlock is still due on the sixth one.
  w->LockInput(100.0f);
  EXPECT_EQ(1, w->input_lock_count_);
  w->LockInput(100.0f);
  EXPECT_EQ(1, w->input_lock_count_) << "a pending unlock only restarts its timer";
  frames->Run(5);
  EXPECT_EQ(1, w->input_lock_count_);
  frames->Run(1);
  EXPECT_EQ(0, w->input_lock_count_);
  EXPECT_EQ(0, w->state_flags3_ & kFlag3PendingUnlock);
  w->AddInputLocks(-1);
  EXPECT_EQ(0, w->input_lock_count_);
  w->AddInputLocks(14);
  // 14 + 3 would be 17, but the count stops at 15; the later -20 likewise stops at 0.
  w->AddInputLocks(3);
  EXPECT_EQ(15, w->input_lock_count_) << "saturates, never wraps to unlocked";
  w->AddInputLocks(-20);
  EXPECT_EQ(0, w->input_lock_count_);
}

// One widget is marked for later and one is already counting down. Deleting them directly skips
// the frames that would have lowered the count, so the destructor has to do it for both.
TEST_F(TreeTest, DirectDeletionStillLeavesTheDeletingCount) {
  const int32_t deleting = WidgetGlobals::DeletingCount();
  WidgetBase* w = Make(page);
  ASSERT_EQ(0, w->DeleteLater(1000.0f));
  WidgetBase* v = Make(page);
  v->Destroy();
  EXPECT_EQ(deleting + 2, WidgetGlobals::DeletingCount());
  delete w;
  delete v;
  EXPECT_EQ(deleting, WidgetGlobals::DeletingCount());
}

TEST_F(TreeTest, DrawModeOneEntersTheScreensSceneList) {
  WidgetBase* w = NewForTest<WidgetBase>(nullptr);
  // Set while the widget is detached, because attaching it to the page is what enters it in the
  // scene list.
  w->draw_flags_ = 0x100;
  ASSERT_EQ(0, w->SetParent(page, nullptr));
  EXPECT_EQ(std::vector<WidgetBase*>{w}, page->scene);
  EXPECT_TRUE(page->scene_background);
  page->page_mode = 2;
  page->focus = w;
  // Leaving the scene and giving up the focus happen inside Destroy, with no frame run, so the
  // page keeps no pointer to a dying widget.
  w->Destroy();
  EXPECT_TRUE(page->scene.empty());
  EXPECT_EQ(nullptr, page->focus);
}

}  // namespace
}  // namespace qel::widget
