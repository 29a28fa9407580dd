#pragma once
// The sketch store: every vertex, geometry, dimension, constraint and
// parameter of one sketch, kept by identifier in id order, with the id
// counters, vertex sharing and the 2-D curves (OpenCASCADE Geom2d) that the
// geometry operations work on. The faces (ske_Sketch, skc_Sketch) derive
// from it through gml_BaseSketch and make their own entity classes through
// the New* hooks; copies clone the entities, so they keep their face type.
#include <Bnd_Box2d.hxx>
#include <Geom2d_Curve.hxx>
#include <gp_Trsf2d.hxx>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "skm_Entity.h"

class skm_SolverLink;

// Entities of one kind in ascending id order; lookup by binary search.
// Erasing leaves an empty slot (the ids stay in order) and the slots are
// closed up once half of them are empty, so a removal does not move the
// whole table. Iteration passes over empty slots; At (0-based position)
// closes them up first.
template <class E>
class skm_Table {
  using Slots = std::vector<std::unique_ptr<E>>;

public:
  class const_iterator {
  public:
    const_iterator(typename Slots::const_iterator at, typename Slots::const_iterator end) : at_(at), end_(end) {
      Skip();
    }
    std::unique_ptr<E> const& operator*() const { return *at_; }
    std::unique_ptr<E> const* operator->() const { return &*at_; }
    const_iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator==(const_iterator const& o) const { return at_ == o.at_; }
    bool operator!=(const_iterator const& o) const { return at_ != o.at_; }

  private:
    void Skip() {
      while (at_ != end_ && !*at_) ++at_;
    }
    typename Slots::const_iterator at_, end_;
  };

  E* Find(unsigned id) const {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? items_[std::size_t(it - ids_.begin())].get() : nullptr;
  }
  void Insert(E* e) {
    unsigned id = e->GetID();
    if (ids_.empty() || ids_.back() < id) {
      ids_.push_back(id);
      items_.emplace_back(e);
      return;
    }
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    std::size_t at = std::size_t(it - ids_.begin());
    if (it != ids_.end() && *it == id && !items_[at]) {  // the empty slot of that id
      items_[at].reset(e);
      --dead_;
      return;
    }
    ids_.insert(it, id);
    items_.emplace(items_.begin() + std::ptrdiff_t(at), e);
  }
  bool Erase(unsigned id) {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id) return false;
    std::unique_ptr<E>& slot = items_[std::size_t(it - ids_.begin())];
    if (!slot) return false;
    slot.reset();
    if (++dead_ > 32 && dead_ * 2 > items_.size()) Compact();
    return true;
  }
  int Count() const { return int(items_.size() - dead_); }
  E* At(int i) const {
    if (dead_) Compact();
    return i >= 0 && i < Count() ? items_[std::size_t(i)].get() : nullptr;
  }
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    ids.reserve(std::size_t(Count()));
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i]) ids.push_back(ids_[i]);
    return ids;
  }
  void Clear() {
    items_.clear();
    ids_.clear();
    dead_ = 0;
  }
  void CopyFrom(skm_Table const& o, skm_Sketch* owner) {
    Clear();
    items_.reserve(std::size_t(o.Count()));
    ids_.reserve(std::size_t(o.Count()));
    for (auto const& e : o) {
      E* c = static_cast<E*>(e->Clone());
      c->SetOwner(owner);
      ids_.push_back(c->GetID());
      items_.emplace_back(c);
    }
  }
  const_iterator begin() const { return const_iterator(items_.begin(), items_.end()); }
  const_iterator end() const { return const_iterator(items_.end(), items_.end()); }

private:
  void Compact() const {
    std::size_t to = 0;
    for (std::size_t from = 0; from < items_.size(); ++from)
      if (items_[from]) {
        if (to != from) {
          items_[to] = std::move(items_[from]);
          ids_[to] = ids_[from];
        }
        ++to;
      }
    items_.resize(to);
    ids_.resize(to);
    dead_ = 0;
  }
  // Slots and their ids, in id order; an erased item leaves its slot empty.
  mutable Slots items_;
  mutable std::vector<unsigned> ids_;
  mutable std::size_t dead_ = 0;
};

// Constraints by kind and the sorted ids of their entities, so that a
// repeated constraint is found without scanning the sketch.
class skm_ConstraintIndex {
public:
  void Add(skm_Constraint const& c);
  void Remove(skm_Constraint const& c);
  void Clear() { byKey_.clear(); }
  // The lowest id of a constraint of this kind on these entities (in any
  // order); 0 when there is none.
  unsigned Find(int type, std::vector<unsigned> refs) const;

private:
  struct Key {
    int type;
    std::vector<unsigned> refs;  // sorted
    bool operator==(Key const& o) const { return type == o.type && refs == o.refs; }
  };
  struct KeyHash {
    std::size_t operator()(Key const& k) const;
  };
  static Key KeyOf(int type, std::vector<unsigned> refs);
  std::unordered_map<Key, std::vector<unsigned>, KeyHash> byKey_;
};

class skm_Sketch : public mem_AllocationOperators {
public:
  // First identifier of reference items (projected from the model).
  static constexpr unsigned kReferenceBase = 10000000u;

  skm_Sketch();
  skm_Sketch(skm_Sketch const& o);
  skm_Sketch& operator=(skm_Sketch const& o);
  virtual ~skm_Sketch();

  // Entity classes of the face.
  virtual skm_Vertex* NewVertex() const { return new skm_Vertex; }
  virtual skm_Geom* NewGeom(skm_GeomKind) const { return new skm_Geom; }
  virtual skm_Dim* NewDim(skm_DimKind) const { return new skm_Dim; }
  virtual skm_Constraint* NewConstraint() const { return new skm_Constraint; }

  // Tables.
  skm_Table<skm_Vertex> const& Vertices() const { return vertices_; }
  skm_Table<skm_Geom> const& Geoms() const { return geoms_; }
  skm_Table<skm_Dim> const& Dims() const { return dims_; }
  skm_Table<skm_Constraint> const& Constraints() const { return constraints_; }
  std::vector<skm_Parameter> const& Parameters() const { return parameters_; }
  skm_Vertex* FindVertex(unsigned id) const { return vertices_.Find(id); }
  skm_Geom* FindGeom(unsigned id) const { return geoms_.Find(id); }
  skm_Dim* FindDim(unsigned id) const { return dims_.Find(id); }
  skm_Constraint* FindConstraint(unsigned id) const { return constraints_.Find(id); }
  // The constraint of this kind on these entities (any order), 0 when none.
  unsigned FindConstraint(int type, std::vector<unsigned> const& refs) const { return constraintIndex_.Find(type, refs); }
  skm_Parameter* FindParameter(cow_String const& name);
  skm_Parameter const* FindParameter(cow_String const& name) const;

  // Identifier counter: vertices, geometries, dimensions and constraints
  // share one space, so an id names one item. Reference items count from
  // 10,000,000.
  unsigned NextItemId() const { return nextItem_; }
  unsigned NextVertexId() const { return nextItem_; }
  unsigned NextReferenceId() const { return nextRefItem_; }

  // Coordinate and vector tolerances.
  static constexpr double kPointTol = 1.0e-6;
  static constexpr double kVectorTol = 1.0e-9;

  // Vertices. A shared vertex is found within the point tolerance.
  unsigned FindVertexAt(gp_Pnt2d const& p, double tol = kPointTol) const;
  unsigned MakeVertex(gp_Pnt2d const& p, bool share, bool reference = false);
  gp_Pnt2d VertexPoint(unsigned id) const;
  void MoveVertex(unsigned id, gp_Pnt2d const& p);

  // Geometry: makes (or shares) the vertices at `points` in the order the
  // kind lays down (skm_Geom) and the geometry itself.
  skm_Geom* AddGeom(skm_GeomKind kind, std::vector<gp_Pnt2d> const& points, int drawType, bool share,
                    bool reference = false);
  // Adds a geometry over existing vertices.
  skm_Geom* AddGeomOnVertices(skm_GeomKind kind, std::vector<unsigned> const& verts, int drawType,
                              bool reference = false);
  skm_Dim* AddDim(skm_DimKind kind, std::vector<unsigned> const& refs, double value, gp_Pnt2d const& text,
                  bool reference, bool referenceId = false);
  skm_Constraint* AddConstraint(int type, std::vector<unsigned> const& refs, bool flag);
  // Items under an id chosen by the caller (a sketch rebuilt from another
  // one): null when the id is taken by any item, or a vertex of `verts` is
  // missing. The id counter of its range is raised past it. A geometry
  // becomes an owner of its vertices.
  skm_Vertex* AddVertexWithId(unsigned id, gp_Pnt2d const& p, int drawType);
  skm_Geom* AddGeomWithId(unsigned id, skm_GeomKind kind, std::vector<unsigned> const& verts, int drawType);
  // Whether any item (vertex, geometry, dimension, constraint) has the id.
  bool IsIdTaken(unsigned id) const {
    return vertices_.Find(id) || geoms_.Find(id) || dims_.Find(id) || constraints_.Find(id);
  }
  skm_Parameter& AddParameter(skm_Parameter const& p);
  bool RemoveParameter(cow_String const& name);

  // Removes an item by id (geometry, dimension or constraint; a vertex only
  // when no geometry owns it). Dimensions and constraints on a removed item
  // go with it, so do vertices left without owner. False when unknown.
  bool Remove(unsigned id);
  bool RemoveVertex(unsigned id);
  // Replaces a geometry's vertex (merging two vertices).
  void ReplaceVertex(unsigned geomId, unsigned oldV, unsigned newV);
  // The dimension now measures these items instead.
  void ChangeReferences(skm_Dim& d, std::vector<unsigned> refs);
  // The dimensions and constraints that refer to the item, in id order.
  std::vector<unsigned> UsersOf(unsigned id) const;
  // The geometry `keepId` takes the shape of `pieceId` (its kind, vertices
  // and curve data) and `pieceId` goes: a cut curve keeps its id and the
  // dimensions and constraints on it. Vertices it no longer uses go when
  // left without owner, with what refers to them. False when either is
  // unknown.
  bool TakeShape(unsigned keepId, unsigned pieceId);
  void Clear();

  // The geometry's curve: bounded curves trimmed to their ends; a circle or
  // ellipse whole; a construction line unbounded. Null for a spot.
  Handle(Geom2d_Curve) Curve(skm_Geom const& g) const;
  Bnd_Box2d Box(skm_Geom const& g) const;
  Bnd_Box2d Box() const;
  // Radius of an arc, blend or circle.
  double Radius(skm_Geom const& g) const;
  // Measured value of a dimension from the present geometry.
  double Measure(skm_Dim const& d) const;

  // Applies a transformation to every vertex (and the curve data).
  void Transform(gp_Trsf2d const& t);
  void TransformVertices(std::vector<unsigned> const& ids, gp_Trsf2d const& t);

  // A number that changes with every edit (undo marks compare it).
  long Revision() const { return revision_; }
  // An edit of unknown reach: the solver mirror is brought up to the whole
  // store at its next use.
  void Touch() {
    ++revision_;
    wholeChanged_ = true;
    changed_.clear();
  }
  // An edit of one item (made, changed or removed): the mirror brings only
  // the items so named up to the store.
  void Touch(unsigned id) {
    ++revision_;
    if (wholeChanged_) return;
    changed_.push_back(id);
    if (changed_.size() > kMaxChanged) Touch();
  }
  // The items edited since the last TakeChanges (sorted, once each); false
  // when an edit of unknown reach came between.
  bool TakeChanges(std::vector<unsigned>& ids) const;

  // The sketch's mirror in the constraint solver (made on first use,
  // copied with the sketch). Solving, dragging, holds, freedom and statuses
  // go through it.
  skm_SolverLink& SolverLink() const;

protected:
  void CopyStore(skm_Sketch const& o);

private:
  friend class gml_SketchPersist;  // stores and reads the tables
  void IndexVertex(skm_Vertex const& v) const;
  void InsertConstraint(skm_Constraint* c);
  // Keeps the users index (item -> dimensions and constraints on it) up to
  // date with one entity added or erased; IndexAllUsers makes it again from
  // the tables (after a copy or a read).
  template <class E>
  void IndexUsers(E const& e, bool add);
  void IndexAllUsers();
  bool EraseDim(unsigned id);
  // Erases the dimensions and constraints on the item.
  void EraseUsers(unsigned id);
  void EraseConstraint(unsigned id);
  void RebuildGrid() const;
  static long long CellKey(long long i, long long j) { return (i * 73856093LL) ^ (j * 19349663LL); }

  skm_Table<skm_Vertex> vertices_;
  skm_Table<skm_Geom> geoms_;
  skm_Table<skm_Dim> dims_;
  skm_Table<skm_Constraint> constraints_;
  std::vector<skm_Parameter> parameters_;
  skm_ConstraintIndex constraintIndex_;
  std::unordered_map<unsigned, std::vector<unsigned>> users_;
  // Reference ids start one past the base, so that every reference item has
  // an index of at least 1 in the reference repositories.
  unsigned nextItem_ = 1, nextVertex_ = 1, nextRefItem_ = kReferenceBase + 1, nextRefVertex_ = kReferenceBase + 1;
  long revision_ = 0;
  // Items edited since the mirror last looked (see Touch).
  static constexpr std::size_t kMaxChanged = 1u << 16;
  mutable std::vector<unsigned> changed_;
  mutable bool wholeChanged_ = true;

  // Vertex lookup by position: cells of kCell, rebuilt after moves.
  static constexpr double kCell = 1.0e-3;
  mutable std::unordered_multimap<long long, unsigned> grid_;
  mutable bool gridValid_ = true;
  mutable std::unique_ptr<skm_SolverLink> link_;
};
