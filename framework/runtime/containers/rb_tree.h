// The framework's ordered map: a red-black tree with a header node.
//
// The header is allocated with the tree (a node whose key and value are
// default ones and never read). Its parent link is the root, its
// left and right links the smallest and the largest node; in an empty tree
// all three point at the header itself. The header is black and is the only
// node whose nil marker is 1, and it also stands for every missing child:
// each leaf link of the tree points at it, so a walk ends where it meets a
// node marked nil. The header's links are kept up to date by every insert
// and erase, so the ends of the map are found without a walk.
//
// Keys are unique. Nodes are blocks of the global heap (through the buffer
// allocator, as the arrays' blocks are); their key and value are destroyed
// with them, so a map of strings frees their buffers and a map of SharedRef
// drops their uses. Clear frees the nodes without recursion.
//
// A tree whose header could not be allocated is empty for good: inserts
// answer null, everything else finds nothing. An insert whose node cannot
// be allocated answers null and leaves the tree as it was. Single-threaded:
// the owner locks.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <utility>

#include "framework/runtime/string/string_alloc.h"

namespace qel {

template <typename Key, typename Value, typename Less = std::less<Key>>
class RbTree {
 public:
  struct Node {
    Node* parent;
    Node* left;
    Node* right;
    Key key;
    Value value;
    uint8_t red;
    uint8_t nil;
  };

  RbTree() {
    void* block = BufferAlloc(sizeof(Node));
    if (block == nullptr) return;
    header_ = ::new (block) Node{nullptr, nullptr, nullptr, Key(), Value(), 0, 1};
    header_->parent = header_->left = header_->right = header_;
  }
  ~RbTree() {
    Clear();
    if (header_ != nullptr) DestroyNode(header_);
  }
  RbTree(const RbTree&) = delete;
  RbTree& operator=(const RbTree&) = delete;

  uint32_t Size() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }
  bool HasHeader() const { return header_ != nullptr; }
  // The header: what Find answers for a missing key, and the end of a walk.
  Node* End() const { return header_; }
  Node* Root() const { return header_ != nullptr ? header_->parent : nullptr; }
  Node* Leftmost() const { return header_ != nullptr ? header_->left : nullptr; }
  Node* Rightmost() const { return header_ != nullptr ? header_->right : nullptr; }

  // The node of the key, or End().
  Node* Find(const Key& key) const {
    if (header_ == nullptr) return nullptr;
    Node* node = header_->parent;
    while (node->nil == 0) {
      if (less_(key, node->key)) {
        node = node->left;
      } else if (less_(node->key, key)) {
        node = node->right;
      } else {
        return node;
      }
    }
    return header_;
  }

  // The following node in key order, or End() after the largest.
  static Node* Next(Node* node) {
    if (node->nil != 0) return node;
    if (node->right->nil == 0) {
      node = node->right;
      while (node->left->nil == 0) node = node->left;
      return node;
    }
    Node* parent = node->parent;
    while (parent->nil == 0 && node == parent->right) {
      node = parent;
      parent = parent->parent;
    }
    return parent;
  }

  // Ordered unique insert. A key already present answers its node with
  // *inserted false and changes nothing. Otherwise a new red node hangs
  // under the last node the walk visited (left when the key is smaller),
  // the header's ends follow, the tree is rebalanced and *inserted is true.
  // Null when there is no header or the node cannot be allocated.
  Node* Insert(const Key& key, const Value& value, bool* inserted = nullptr) {
    if (inserted != nullptr) *inserted = false;
    if (header_ == nullptr) return nullptr;
    Node* where = header_;
    Node* node = header_->parent;
    bool left = true;
    while (node->nil == 0) {
      where = node;
      if (less_(key, node->key)) {
        left = true;
        node = node->left;
      } else if (less_(node->key, key)) {
        left = false;
        node = node->right;
      } else {
        return node;
      }
    }
    void* block = BufferAlloc(sizeof(Node));
    if (block == nullptr) return nullptr;
    Node* fresh = ::new (block) Node{where, header_, header_, key, value, 1, 0};
    if (where == header_) {
      header_->parent = header_->left = header_->right = fresh;
    } else if (left) {
      where->left = fresh;
      if (where == header_->left) header_->left = fresh;
    } else {
      where->right = fresh;
      if (where == header_->right) header_->right = fresh;
    }
    ++size_;
    Rebalance(fresh);
    if (inserted != nullptr) *inserted = true;
    return fresh;
  }

  // Looks the node's key up again and, when the map holds it, unlinks that
  // node (with the erase repair), keeps the header's ends and frees it. A
  // node whose key is no longer in the map changes nothing.
  void Erase(Node* node) {
    if (header_ == nullptr || node == nullptr || node->nil != 0) return;
    Node* found = Find(node->key);
    if (found->nil != 0) return;
    Unlink(found);
    DestroyNode(found);
    --size_;
  }

  // Frees every node without recursion: from the leftmost node, go down to
  // a child while there is one (left first); a node without children is
  // unhooked from its parent and freed, and the walk goes on from the
  // parent until it climbs past the root. Then the header is reset.
  void Clear() {
    if (header_ == nullptr) return;
    Node* node = header_->left;
    while (node->nil == 0) {
      if (node->left->nil == 0) {
        node = node->left;
      } else if (node->right->nil == 0) {
        node = node->right;
      } else {
        Node* parent = node->parent;
        if (parent->nil == 0) {
          if (parent->left == node) {
            parent->left = header_;
          } else {
            parent->right = header_;
          }
        }
        DestroyNode(node);
        node = parent;
      }
    }
    header_->parent = header_->left = header_->right = header_;
    size_ = 0;
  }

  // The red-black rules and the header's links, for tests: the root and
  // the header are black, no red node has a red child, every path from the
  // root to a leaf link passes the same number of black nodes, the keys are
  // in order, parent links match, the ends are the extreme nodes and the
  // size is the node count.
  bool CheckInvariants() const {
    if (header_ == nullptr) return size_ == 0;
    if (header_->red != 0 || header_->nil != 1) return false;
    Node* root = header_->parent;
    if (root == header_) {
      return size_ == 0 && header_->left == header_ && header_->right == header_;
    }
    if (root->red != 0 || root->parent != header_) return false;
    uint32_t count = 0;
    if (BlackHeight(root, &count) < 0 || count != size_) return false;
    Node* low = root;
    while (low->left->nil == 0) low = low->left;
    Node* high = root;
    while (high->right->nil == 0) high = high->right;
    if (header_->left != low || header_->right != high) return false;
    for (Node* n = low; Next(n) != header_; n = Next(n)) {
      if (!less_(n->key, Next(n)->key)) return false;
    }
    return true;
  }

 private:
  void DestroyNode(Node* node) {
    node->~Node();
    BufferFree(node);
  }

  int BlackHeight(Node* node, uint32_t* count) const {
    if (node->nil != 0) return 1;
    ++*count;
    if (node->left->nil == 0 && node->left->parent != node) return -1;
    if (node->right->nil == 0 && node->right->parent != node) return -1;
    if (node->red != 0 && (node->left->red != 0 || node->right->red != 0)) return -1;
    const int left = BlackHeight(node->left, count);
    const int right = BlackHeight(node->right, count);
    if (left < 0 || left != right) return -1;
    return left + (node->red != 0 ? 0 : 1);
  }

  // A child link of a node: the rotations and repairs are written once for
  // the side `near` and serve the mirror case with the links swapped.
  using Link = Node* Node::*;

  // Lifts x's `far` child into x's place; x becomes its `near` child. With
  // near = left this is the left rotation.
  void Rotate(Node* x, Link near, Link far) {
    Node* y = x->*far;
    x->*far = y->*near;
    if ((y->*near)->nil == 0) (y->*near)->parent = x;
    y->parent = x->parent;
    if (x == header_->parent) {
      header_->parent = y;
    } else if (x == x->parent->*near) {
      x->parent->*near = y;
    } else {
      x->parent->*far = y;
    }
    y->*near = x;
    x->parent = y;
  }

  // The insertion repair: while the node's parent is red, recolour when the
  // uncle is red and go up two levels, else rotate (first at the parent for
  // an inner child) and recolour; the root ends black. The header is black,
  // so the loop stops below it.
  void Rebalance(Node* x) {
    while (x->parent->red != 0) {
      const bool left = x->parent == x->parent->parent->left;
      x = RebalanceSide(x, left ? &Node::left : &Node::right, left ? &Node::right : &Node::left);
    }
    header_->parent->red = 0;
  }
  // One repair step for a parent on the grandparent's `near` side; answers
  // the node the loop goes on with.
  Node* RebalanceSide(Node* x, Link near, Link far) {
    Node* grand = x->parent->parent;
    Node* uncle = grand->*far;
    if (uncle->red != 0) {
      x->parent->red = 0;
      uncle->red = 0;
      grand->red = 1;
      return grand;
    }
    if (x == x->parent->*far) {
      x = x->parent;
      Rotate(x, near, far);
    }
    x->parent->red = 0;
    x->parent->parent->red = 1;
    Rotate(x->parent->parent, far, near);
    return x;
  }

  // One step of the erase repair for an x on its parent's `near` side:
  // answers true when the repair is complete.
  bool EraseRepairSide(Node** x, Node* x_parent, Link near, Link far) {
    Node* w = x_parent->*far;
    if (w->red != 0) {
      w->red = 0;
      x_parent->red = 1;
      Rotate(x_parent, near, far);
      w = x_parent->*far;
    }
    if ((w->*near)->red == 0 && (w->*far)->red == 0) {
      w->red = 1;
      *x = x_parent;
      return false;
    }
    if ((w->*far)->red == 0) {
      (w->*near)->red = 0;
      w->red = 1;
      Rotate(w, far, near);
      w = x_parent->*far;
    }
    w->red = x_parent->red;
    x_parent->red = 0;
    (w->*far)->red = 0;
    Rotate(x_parent, near, far);
    return true;
  }

  static Node* Min(Node* node) {
    while (node->left->nil == 0) node = node->left;
    return node;
  }
  static Node* Max(Node* node) {
    while (node->right->nil == 0) node = node->right;
    return node;
  }

  // Takes z out of the tree and repairs the colours. The header is never
  // written as a child's parent, since its parent link is the root: the
  // repair tracks the parent of the moved-up child itself.
  void Unlink(Node* z) {
    Node* y = z;
    Node* x;
    Node* x_parent;
    if (y->left->nil != 0) {
      x = y->right;
    } else if (y->right->nil != 0) {
      x = y->left;
    } else {
      y = Min(z->right);
      x = y->right;
    }
    if (y == z) {
      x_parent = z->parent;
      if (x->nil == 0) x->parent = x_parent;
      if (header_->parent == z) {
        header_->parent = x;
      } else if (x_parent->left == z) {
        x_parent->left = x;
      } else {
        x_parent->right = x;
      }
      if (header_->left == z) header_->left = x->nil != 0 ? x_parent : Min(x);
      if (header_->right == z) header_->right = x->nil != 0 ? x_parent : Max(x);
    } else {
      z->left->parent = y;
      y->left = z->left;
      if (y == z->right) {
        x_parent = y;
      } else {
        x_parent = y->parent;
        if (x->nil == 0) x->parent = x_parent;
        x_parent->left = x;
        y->right = z->right;
        z->right->parent = y;
      }
      if (header_->parent == z) {
        header_->parent = y;
      } else if (z->parent->left == z) {
        z->parent->left = y;
      } else {
        z->parent->right = y;
      }
      y->parent = z->parent;
      std::swap(y->red, z->red);
    }
    if (z->red != 0) return;
    while (x != header_->parent && x->red == 0) {
      const bool left = x == x_parent->left;
      if (EraseRepairSide(&x, x_parent, left ? &Node::left : &Node::right,
                          left ? &Node::right : &Node::left)) {
        break;
      }
      x_parent = x->parent;
    }
    x->red = 0;
  }

  Node* header_ = nullptr;
  uint32_t size_ = 0;
  [[no_unique_address]] Less less_;
};

}  // namespace qel
