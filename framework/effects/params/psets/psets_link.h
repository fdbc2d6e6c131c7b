// The two-pointer links of the parameter-set lists: a group's list of bound
// values sets and a Psets' list of groups.
//
// A list is a head link whose previous and next point at the head itself
// when it is empty. A member link is null in both pointers while it is in no
// list; it is unlinked only when both pointers are set, so that a member
// whose list was torn down (its links cleared) never reaches back into it.
// `Owner` keeps the two kinds of link apart, so that a link converts back
// only to the class that holds it.
#pragma once

namespace qel {

template <typename Owner>
struct PsetsLink {
  PsetsLink* previous = nullptr;
  PsetsLink* next = nullptr;

  PsetsLink() = default;
  PsetsLink(const PsetsLink&) = delete;
  PsetsLink& operator=(const PsetsLink&) = delete;

  bool IsLinked() const { return previous != nullptr && next != nullptr; }

  // Makes this link an empty list head.
  void MakeHead() { previous = next = this; }

  // Takes the member out of its list (neighbours joined), when it is in one.
  void Unlink() {
    if (!IsLinked()) return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
  }

  // Unlinks the member from any list and appends it at the tail of `head`.
  void AppendTo(PsetsLink* head) {
    Unlink();
    previous = head->previous;
    next = head;
    head->previous->next = this;
    head->previous = this;
  }

  // Clears the links of every member of the list `head` leads and empties
  // it; the members themselves are left alone.
  void DetachAll() {
    PsetsLink* link = next;
    while (link != this) {
      PsetsLink* following = link->next;
      link->previous = link->next = nullptr;
      link = following;
    }
    MakeHead();
  }
};

}  // namespace qel
