#pragma once
// A persistent ordered map: copies share every node, and a change copies
// only the nodes on the path to the key it touches (and that key's value),
// so a copy costs nothing and a change costs O(log n) whatever the size.
// Values are held in shared cells: a node copied for a change elsewhere
// keeps sharing its value, and Get gives a key's value its own copy only
// when another map still shares it. Balanced as an AVL tree.
#include <algorithm>
#include <memory>
#include <vector>

template <class K, class V>
class cow_Btree {
  struct Node {
    K key;
    std::shared_ptr<V> value;
    std::shared_ptr<Node> left, right;
    int height = 1;
  };
  using Link = std::shared_ptr<Node>;

public:
  cow_Btree() = default;

  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  bool Contains(K const& k) const { return FindNode(k) != nullptr; }
  // The value of k, or null.
  V const* Find(K const& k) const {
    Node const* n = FindNode(k);
    return n ? n->value.get() : nullptr;
  }
  V const& ConstGet(K const& k, V const& otherwise) const {
    V const* v = Find(k);
    return v ? *v : otherwise;
  }
  // Inserts or replaces.
  void Set(K const& k, V const& v) {
    bool added = false;
    Put(root_, k, std::make_shared<V>(v), added) ;
    if (added) ++count_;
  }
  // The value of k for change (a default value is inserted when absent).
  V& Get(K const& k) {
    bool added = false;
    V& v = Put(root_, k, nullptr, added);
    if (added) ++count_;
    return v;
  }
  bool Remove(K const& k) {
    if (!Contains(k)) return false;
    Erase(root_, k);
    --count_;
    return true;
  }
  void Clear() {
    root_.reset();
    count_ = 0;
  }
  bool SharesWith(cow_Btree const& o) const { return root_ == o.root_; }

  // In key order; an entry has `first` (the key) and `second` (the value).
  struct Entry {
    K const& first;
    V const& second;
  };
  class const_iterator {
  public:
    Entry operator*() const { return Entry{path_.back()->key, *path_.back()->value}; }
    struct Arrow {
      Entry entry;
      Entry const* operator->() const { return &entry; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    const_iterator& operator++() {
      Node const* n = path_.back();
      path_.pop_back();
      for (Node const* at = n->right.get(); at; at = at->left.get()) path_.push_back(at);
      return *this;
    }
    bool operator==(const_iterator const& o) const { return path_ == o.path_; }
    bool operator!=(const_iterator const& o) const { return !(*this == o); }

  private:
    friend class cow_Btree;
    std::vector<Node const*> path_;
  };
  const_iterator begin() const {
    const_iterator it;
    for (Node const* at = root_.get(); at; at = at->left.get()) it.path_.push_back(at);
    return it;
  }
  const_iterator end() const { return const_iterator(); }

private:
  Node const* FindNode(K const& k) const {
    Node const* n = root_.get();
    while (n) {
      if (k < n->key)
        n = n->left.get();
      else if (n->key < k)
        n = n->right.get();
      else
        return n;
    }
    return nullptr;
  }
  static int Height(Link const& n) { return n ? n->height : 0; }
  // The node of the link, private to this tree (copied when shared).
  static Node& Own(Link& link) {
    if (link.use_count() > 1) link = std::make_shared<Node>(*link);
    return *link;
  }
  static void Fix(Node& n) { n.height = 1 + std::max(Height(n.left), Height(n.right)); }
  // Lifts t's child on the `up` side above t, t going down on the `down`
  // side of it (up = left is a right rotation).
  static void Rotate(Link& t, Link Node::*up, Link Node::*down) {
    Node& n = Own(t);
    Own(n.*up);
    Link c = n.*up;
    n.*up = (*c).*down;
    Fix(n);
    (*c).*down = t;
    t = c;
    Fix(*t);
  }
  static void RotateRight(Link& t) { Rotate(t, &Node::left, &Node::right); }
  static void RotateLeft(Link& t) { Rotate(t, &Node::right, &Node::left); }
  static void Balance(Link& t) {
    Node& n = Own(t);
    Fix(n);
    int bf = Height(n.left) - Height(n.right);
    if (bf > 1) {
      if (Height(n.left->left) < Height(n.left->right)) RotateLeft(n.left);
      RotateRight(t);
    } else if (bf < -1) {
      if (Height(n.right->right) < Height(n.right->left)) RotateRight(n.right);
      RotateLeft(t);
    }
  }
  // The value of k, inserted (the given one, or a default) when absent; an
  // existing value is replaced by the given one, or made private for change.
  static V& Put(Link& t, K const& k, std::shared_ptr<V> given, bool& added) {
    if (!t) {
      t = std::make_shared<Node>();
      t->key = k;
      t->value = given ? std::move(given) : std::make_shared<V>();
      added = true;
      return *t->value;
    }
    Node& n = Own(t);
    if (k < n.key || n.key < k) {
      V& v = Put(k < n.key ? n.left : n.right, k, std::move(given), added);
      if (added) Balance(t);
      return v;
    }
    if (given)
      n.value = std::move(given);
    else if (n.value.use_count() > 1)
      n.value = std::make_shared<V>(*n.value);
    return *n.value;
  }
  // Detaches the smallest node below t into `out`.
  static void TakeMin(Link& t, Link& out) {
    Node& n = Own(t);
    if (!n.left) {
      out = t;
      Link right = n.right;
      t = right;
      return;
    }
    TakeMin(n.left, out);
    Balance(t);
  }
  // Removes k, which is present.
  static void Erase(Link& t, K const& k) {
    Node& n = Own(t);
    if (k < n.key) {
      Erase(n.left, k);
    } else if (n.key < k) {
      Erase(n.right, k);
    } else if (!n.left || !n.right) {
      Link child = n.left ? n.left : n.right;
      t = child;
      return;
    } else {
      Link m;
      TakeMin(n.right, m);
      m->left = n.left;
      m->right = n.right;
      t = m;
    }
    Balance(t);
  }

  Link root_;
  int count_ = 0;
};
