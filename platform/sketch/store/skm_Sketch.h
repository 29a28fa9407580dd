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

#include "cow_Btree.h"
#include "skm_Entity.h"

class skm_SolverLink;

// Entities of one kind in ascending id order; lookup by binary search.
// Erasing leaves an empty slot (the ids stay in order) and the slots are
// closed up once half of them are empty, so a removal does not move the
// whole table. Iteration passes over empty slots; At (0-based position)
// closes them up first.
// A table shares its slots with the copies and saved states of the sketch
// (Share): the slots are kept in blocks shared until either table changes
// one, and an entity is copied for this table the first time it is reached
// through it (Find, At, iteration) while another sketch holds it too. A
// copy or a saved state so costs a block list plus what is reached after
// it, not a copy of every entity.
template <class E>
class skm_Table {
  struct Slot {
    unsigned id = 0;
    std::shared_ptr<E> item;  // null: erased
  };
  using Block = std::vector<Slot>;
  static constexpr std::size_t kBlock = 256;

public:
  class const_iterator {
  public:
    const_iterator(skm_Table const* table, std::size_t at) : table_(table), at_(at) { Skip(); }
    std::shared_ptr<E> const& operator*() const { return table_->Own(table_->Edit(at_).item); }
    std::shared_ptr<E> const* operator->() const { return &**this; }
    const_iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator==(const_iterator const& o) const { return at_ == o.at_; }
    bool operator!=(const_iterator const& o) const { return at_ != o.at_; }

  private:
    void Skip() {
      while (at_ < table_->size_ && !table_->Get(at_).item) ++at_;
    }
    skm_Table const* table_;
    std::size_t at_;
  };

  E* Find(unsigned id) const {
    std::size_t at = LowerBound(id);
    return at < size_ && Get(at).id == id ? Own(Edit(at).item).get() : nullptr;
  }
  // Reading without taking the entity for this table: the entity as it is
  // stored, perhaps shared with another sketch (and naming that one as its
  // owner), so only its own fields may be read. Null when unknown.
  E const* Peek(unsigned id) const {
    std::size_t at = LowerBound(id);
    return at < size_ && Get(at).id == id ? Get(at).item.get() : nullptr;
  }
  // Calls f(E const&) for every entity in id order, read as Peek reads.
  template <class F>
  void ForEachStored(F&& f) const {
    for (std::size_t i = 0; i < size_; ++i)
      if (E const* e = Get(i).item.get()) f(*e);
  }
  // Takes the entity under its id; answers it.
  E* Insert(std::unique_ptr<E> owned) {
    E* e = owned.get();
    unsigned id = e->GetID();
    if (size_ == 0 || Get(size_ - 1).id < id) {
      PushBack(Slot{id, std::shared_ptr<E>(std::move(owned))});
      return e;
    }
    std::size_t at = LowerBound(id);
    if (at < size_ && Get(at).id == id && !Get(at).item) {  // the empty slot of that id
      Edit(at).item = std::move(owned);
      --dead_;
      return e;
    }
    InsertAt(at, Slot{id, std::shared_ptr<E>(std::move(owned))});
    return e;
  }
  bool Erase(unsigned id) {
    std::size_t at = LowerBound(id);
    if (at >= size_ || Get(at).id != id || !Get(at).item) return false;
    Edit(at).item.reset();
    if (++dead_ > 32 && dead_ * 2 > size_) Compact();
    return true;
  }
  int Count() const { return int(size_ - dead_); }
  E* At(int i) const {
    if (dead_) Compact();
    return i >= 0 && i < Count() ? Own(Edit(std::size_t(i)).item).get() : nullptr;
  }
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    ids.reserve(std::size_t(Count()));
    for (std::size_t i = 0; i < size_; ++i)
      if (Get(i).item) ids.push_back(Get(i).id);
    return ids;
  }
  void Clear() {
    blocks_.clear();
    size_ = dead_ = 0;
  }
  // The sketch whose entities the table holds.
  void SetOwnerSketch(skm_Sketch* owner) { owner_ = owner; }
  // Holds the same slots as `o`; either table copies what it reaches.
  void Share(skm_Table const& o) {
    blocks_ = o.blocks_;
    size_ = o.size_;
    dead_ = o.dead_;
  }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }

private:
  // The slot's entity, copied first when another sketch holds it too, and
  // told which sketch it belongs to.
  std::shared_ptr<E> const& Own(std::shared_ptr<E>& item) const {
    if (item && item.use_count() > 1) item = CloneOf(*item);
    if (item && item->Owner() != owner_) item->SetOwner(owner_);
    return item;
  }
  // A copy of the entity as its own class.
  static std::unique_ptr<E> CloneOf(E const& e) { return std::unique_ptr<E>(static_cast<E*>(e.Clone().release())); }
  Slot const& Get(std::size_t i) const { return (*blocks_[i / kBlock])[i % kBlock]; }
  // The slot for a change: its block copied first when shared.
  Slot& Edit(std::size_t i) const {
    std::shared_ptr<Block>& b = blocks_[i / kBlock];
    if (b.use_count() > 1) b = std::make_shared<Block>(*b);
    return (*b)[i % kBlock];
  }
  std::size_t LowerBound(unsigned id) const {
    std::size_t lo = 0, hi = size_;
    while (lo < hi) {
      std::size_t mid = lo + (hi - lo) / 2;
      if (Get(mid).id < id)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  void PushBack(Slot s) const {
    if (size_ % kBlock == 0) {
      blocks_.push_back(std::make_shared<Block>());
      blocks_.back()->reserve(kBlock);
    } else if (blocks_.back().use_count() > 1) {
      auto b = std::make_shared<Block>();
      b->reserve(kBlock);
      *b = *blocks_.back();
      blocks_.back() = std::move(b);
    }
    blocks_.back()->push_back(std::move(s));
    ++size_;
  }
  // Keeps the first `n` slots and answers the rest.
  std::vector<Slot> Cut(std::size_t n) const {
    std::vector<Slot> rest;
    rest.reserve(size_ - n);
    for (std::size_t i = n; i < size_; ++i) rest.push_back(Get(i));
    blocks_.resize((n + kBlock - 1) / kBlock);
    if (n % kBlock) {
      Edit(n - 1);  // unshares the last block
      blocks_.back()->resize(n % kBlock);
    }
    size_ = n;
    return rest;
  }
  void InsertAt(std::size_t at, Slot s) {
    std::vector<Slot> rest = Cut(at);
    PushBack(std::move(s));
    for (Slot& r : rest) PushBack(std::move(r));
  }
  void Compact() const {
    std::vector<Slot> all = Cut(0);
    dead_ = 0;
    for (Slot& r : all)
      if (r.item) PushBack(std::move(r));
  }
  // Slots in id order, kBlock to a block (the last one partly filled); an
  // erased item leaves its slot empty.
  mutable std::vector<std::shared_ptr<Block>> blocks_;
  mutable std::size_t size_ = 0;
  mutable std::size_t dead_ = 0;
  skm_Sketch* owner_ = nullptr;
};

// Constraints by kind and the sorted ids of their entities, so that a
// repeated constraint is found without scanning the sketch. Copies share
// it (a persistent map): a change copies only its path.
class skm_ConstraintIndex {
public:
  void Add(skm_Constraint const& c);
  void Remove(skm_Constraint const& c);
  void Clear() { byKey_.Clear(); }
  // The lowest id of a constraint of this kind on these entities (in any
  // order); 0 when there is none.
  unsigned Find(int type, std::vector<unsigned> refs) const;

private:
  struct Key {
    int type = 0;
    std::vector<unsigned> refs;  // sorted
    bool operator<(Key const& o) const { return type != o.type ? type < o.type : refs < o.refs; }
  };
  static Key KeyOf(int type, std::vector<unsigned> refs);
  cow_Btree<Key, std::vector<unsigned>> byKey_;
};

class skm_Sketch : public mem_AllocationOperators {
public:
  // First identifier of reference items (projected from the model).
  static constexpr unsigned kReferenceBase = 10000000u;

  skm_Sketch();
  // Copies share the entities, indexes and solver mirror (each side copies
  // what it reaches later, see skm_Table), so a copy costs about what is
  // edited after it.
  skm_Sketch(skm_Sketch const& o);
  skm_Sketch& operator=(skm_Sketch const& o);
  virtual ~skm_Sketch();

  // Entity classes of the face.
  virtual std::unique_ptr<skm_Vertex> NewVertex() const { return std::make_unique<skm_Vertex>(); }
  virtual std::unique_ptr<skm_Geom> NewGeom(skm_GeomKind) const { return std::make_unique<skm_Geom>(); }
  virtual std::unique_ptr<skm_Dim> NewDim(skm_DimKind) const { return std::make_unique<skm_Dim>(); }
  virtual std::unique_ptr<skm_Constraint> NewConstraint() const { return std::make_unique<skm_Constraint>(); }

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
  // Moves the parameter to just after `previous` in the evaluation order
  // (dimensions keep their ties); false when either is unknown.
  bool ReInsertParameter(cow_String const& name, cow_String const& previous);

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
    LogWhole();
  }
  // An edit of one item (made, changed or removed): the mirror brings only
  // the items so named up to the store.
  void Touch(unsigned id) {
    ++revision_;
    Log(id);
    if (wholeChanged_) return;
    changed_.push_back(id);
    if (changed_.size() > kMaxChanged) Touch();
  }
  // The items edited since the last TakeChanges (sorted, once each); false
  // when an edit of unknown reach came between.
  bool TakeChanges(std::vector<unsigned>& ids) const;

  // The change log that displays read, each at its own pace: every edit's
  // item id in order, edit after edit numbered on. A reader that has seen
  // the log up to a mark gets the ids edited since (sorted, once each);
  // false when it must take the whole sketch again (an edit of unknown
  // reach came between, the log was cut short, or the mark is of no log of
  // this sketch). A copy's log follows on from the mark its sketch stood at
  // when copied, so a display carried over to the copy keeps its records.
  struct DisplayMark {
    unsigned long long log = 0;
    long seen = -1;
  };
  DisplayMark DisplayPosition() const { return {logToken_, logBase_ + long(log_.size())}; }
  bool DisplayChangesSince(DisplayMark const& mark, std::vector<unsigned>& ids) const;

  // The sketch's mirror in the constraint solver (made on first use,
  // handed on to copies). Solving, dragging, holds, freedom and statuses
  // go through it.
  skm_SolverLink& SolverLink() const;

  // The sketch as it is now, for undo: it shares the entities with this
  // sketch (each side copies what it changes later), so it costs what is
  // edited after it, not a copy of the whole sketch. It is only read back
  // by assigning it (operator=), which keeps the assigned sketch's own
  // solver mirror and brings it to the restored store by difference; its
  // lookup indexes are left empty.
  std::unique_ptr<skm_Sketch> SavedState() const;

protected:
  // `fork`: a copy made anew (it takes over the solver mirror and carries
  // the display log on), not an assignment over this sketch.
  void CopyStore(skm_Sketch const& o, bool fork);

private:
  friend class gml_SketchPersist;  // stores and reads the tables
  // Shares another sketch's tables and takes its parameters, id counters
  // and revision.
  void ShareStoreOf(skm_Sketch const& o);
  void IndexVertex(skm_Vertex const& v) const;
  skm_Constraint* InsertConstraint(std::unique_ptr<skm_Constraint> c);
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
  cow_Btree<unsigned, std::vector<unsigned>> users_;
  // False for a saved state, whose lookup indexes (constraints, users,
  // vertex grid) are left empty: a copy of it makes them again.
  bool indexed_ = true;
  // Reference ids start one past the base, so that every reference item has
  // an index of at least 1 in the reference repositories.
  unsigned nextItem_ = 1, nextVertex_ = 1, nextRefItem_ = kReferenceBase + 1, nextRefVertex_ = kReferenceBase + 1;
  long revision_ = 0;
  // Items edited since the mirror last looked (see Touch).
  static constexpr std::size_t kMaxChanged = 1u << 16;
  mutable std::vector<unsigned> changed_;
  mutable bool wholeChanged_ = true;
  // The display log (see DisplayChangesSince): ids edited after number
  // logBase_; nothing before logWholeAt_ is known.
  void Log(unsigned id) {
    if (log_.size() >= kMaxChanged) LogWhole();
    else log_.push_back(id);
  }
  void LogWhole() {
    logBase_ += long(log_.size()) + 1;
    log_.clear();
    logWholeAt_ = logBase_;
  }
  std::vector<unsigned> log_;
  long logBase_ = 0;
  long logWholeAt_ = 0;

  // Vertex lookup by position: the vertices of each cell of kCell (a
  // persistent map shared by copies), kept up with every move.
  static constexpr double kCell = 1.0e-3;
  static long long CellOf(gp_Pnt2d const& p);
  void UnindexVertex(unsigned id, gp_Pnt2d const& p) const;
  mutable cow_Btree<long long, std::vector<unsigned>> grid_;
  mutable bool gridValid_ = true;
  // The solver mirror, handed on to the copy made of this sketch (the same
  // sketch in a working copy of the database, which carries the edit on):
  // the sketch that takes it over names itself in it (`serial_`), and any
  // other holder copies it at its next use and brings the copy up to its
  // own store by difference (SolverLink).
  unsigned long long serial_;
  mutable std::shared_ptr<skm_SolverLink> link_;
  // The mirror held stands for another store: brought up to this one by
  // difference at its next use.
  mutable bool linkStale_ = false;
  // The display log's own number; a copy starts a log of its own that
  // follows on from where this one stood when it was made.
  unsigned long long logToken_;
  unsigned long long parentLog_ = 0;
  long forkedAt_ = -1;
};
