#include "skm_Sketch.h"

#include <ElCLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_ExtremaCurveCurve.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Elips2d.hxx>

#include <cmath>
#include <cstdio>
#include <string>

#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "skm_SolverLink.h"
#include "skm_Spline.h"

void skm_Vertex::AddOwner(unsigned geomId) {
  if (std::find(owners_.begin(), owners_.end(), geomId) == owners_.end()) owners_.push_back(geomId);
}

void skm_Vertex::RemoveOwner(unsigned geomId) {
  owners_.erase(std::remove(owners_.begin(), owners_.end(), geomId), owners_.end());
}

void skm_Entity::Changed() const {
  if (owner_) owner_->Touch(id_);
}

void skm_Geom::SetKind(skm_GeomKind k) { kind_ = k, Changed(); }
void skm_Geom::SetCounterClockwise(bool on) { ccw_ = on, Changed(); }
void skm_Geom::SetMinorRadius(double r) { minor_ = r, Changed(); }
void skm_Geom::SetMajorRadius(double r) { major_ = r, Changed(); }
void skm_Geom::SetMajorDirection(gp_Dir2d const& d) { majorDir_ = d, Changed(); }
void skm_Geom::SetAngle(double a) { angle_ = a, Changed(); }

bool skm_Geom::HasVertex(unsigned v) const { return std::find(verts_.begin(), verts_.end(), v) != verts_.end(); }

bool skm_Entity::IsFixed() const {
  if (fixed_) return true;
  if (!owner_ || !(IsA(skm_Vertex::TypeId) || IsA(skm_Geom::TypeId))) return false;
  return owner_->SolverLink().IsFixed(*owner_, id_);
}

void skm_Entity::Fix() {
  fixed_ = true;
  Changed();
}

void skm_Entity::Unfix() {
  fixed_ = false;
  Changed();
}

char const* skm_Dim::RefusalOf(double v) const {
  if (!std::isfinite(v)) return "A dimension value must be finite.";
  if (v < 0.0) return "A dimension value cannot be negative.";
  bool radius = kind_ == skm_DimKind::Radial || kind_ == skm_DimKind::Diameter || kind_ == skm_DimKind::MajorRadius ||
                kind_ == skm_DimKind::MinorRadius;
  if (radius && v == 0.0) return "Zero radius is not allowed.";
  return nullptr;
}

void skm_Dim::SetValue(double v) {
  if (char const* why = RefusalOf(v)) NEX_THROW(omu_ValueErrorException(atr_String(why)));
  value_ = v;
  Changed();
}

void skm_Dim::TakeMeasure(double v) {
  if (!std::isfinite(v) || v == value_) return;
  value_ = v;
  Changed();
}

void skm_Dim::SetReference(bool on) {
  if (reference_ == on) return;
  reference_ = on;
  Changed();
}

int skm_Entity::SolveStatus() const {
  return owner_ ? owner_->SolverLink().Status(*owner_, id_) : status_;
}

skm_ConstraintIndex::Key skm_ConstraintIndex::KeyOf(int type, std::vector<unsigned> refs) {
  std::sort(refs.begin(), refs.end());
  return Key{type, std::move(refs)};
}

void skm_ConstraintIndex::Add(skm_Constraint const& c) {
  byKey_.Get(KeyOf(c.Type(), c.References())).push_back(c.GetID());
}

void skm_ConstraintIndex::Remove(skm_Constraint const& c) {
  Key const key = KeyOf(c.Type(), c.References());
  if (!byKey_.Contains(key)) return;
  auto& ids = byKey_.Get(key);
  ids.erase(std::remove(ids.begin(), ids.end(), c.GetID()), ids.end());
  if (ids.empty()) byKey_.Remove(key);
}

unsigned skm_ConstraintIndex::Find(int type, std::vector<unsigned> refs) const {
  std::vector<unsigned> const* ids = byKey_.Find(KeyOf(type, std::move(refs)));
  if (!ids || ids->empty()) return 0;
  return *std::min_element(ids->begin(), ids->end());
}

namespace {
unsigned long long NextSketchSerial() {
  static unsigned long long last = 0;
  return ++last;
}
}  // namespace

skm_Sketch::skm_Sketch() : serial_(NextSketchSerial()), logToken_(NextSketchSerial()) {
  vertices_.SetOwnerSketch(this);
  geoms_.SetOwnerSketch(this);
  dims_.SetOwnerSketch(this);
  constraints_.SetOwnerSketch(this);
}
skm_Sketch::~skm_Sketch() {
  if (!indexed_ && link_) link_->Unkeep();
}

skm_Sketch::skm_Sketch(skm_Sketch const& o) : skm_Sketch() { CopyStore(o, true); }

skm_Sketch& skm_Sketch::operator=(skm_Sketch const& o) {
  if (this != &o) CopyStore(o, false);
  return *this;
}

void skm_Sketch::CopyStore(skm_Sketch const& o, bool fork) {
  ShareStoreOf(o);
  if (o.indexed_) {
    constraintIndex_ = o.constraintIndex_;
    users_ = o.users_;
    grid_ = o.grid_;
    gridValid_ = o.gridValid_;
  } else {
    constraintIndex_.Clear();
    for (auto const& c : constraints_) constraintIndex_.Add(*c);
    IndexAllUsers();
    grid_.Clear();
    gridValid_ = false;
  }
  indexed_ = true;
  // A new copy and its original both stand where the mirror stands: the
  // first of them to use it takes it over, the other copies it then
  // (SolverLink). A saved state's mirror, which it keeps as it stood, is
  // copied at the next use.
  link_ = o.link_;
  if (fork && link_ && link_->Claimant() == o.serial_) link_->Claim(0);
  linkStale_ = o.linkStale_;
  changed_ = o.changed_;
  wholeChanged_ = o.wholeChanged_;
  if (fork) {
    parentLog_ = o.logToken_;
    forkedAt_ = o.DisplayPosition().seen;
    log_.clear();
    logBase_ = logWholeAt_ = forkedAt_;
  } else {
    // Every display of this sketch takes it whole again.
    LogWhole();
  }
}

void skm_Sketch::ShareStoreOf(skm_Sketch const& o) {
  vertices_.Share(o.vertices_);
  geoms_.Share(o.geoms_);
  dims_.Share(o.dims_);
  constraints_.Share(o.constraints_);
  parameters_ = o.parameters_;
  nextItem_ = o.nextItem_;
  nextVertex_ = o.nextVertex_;
  nextRefItem_ = o.nextRefItem_;
  nextRefVertex_ = o.nextRefVertex_;
  revision_ = o.revision_;
}

std::unique_ptr<skm_Sketch> skm_Sketch::SavedState() const {
  std::unique_ptr<skm_Sketch> s(new skm_Sketch);
  s->ShareStoreOf(*this);
  s->indexed_ = false;
  s->link_ = link_;
  // Without a mirror the edits pending for it do not matter: a mirror made
  // later takes the whole store.
  if (link_) {
    link_->Keep();
    s->changed_ = changed_;
    s->linkStale_ = linkStale_;
  }
  s->wholeChanged_ = link_ ? wholeChanged_ : true;
  s->gridValid_ = false;
  return s;
}

bool skm_Sketch::TakeChanges(std::vector<unsigned>& ids) const {
  ids.swap(changed_);
  changed_.clear();
  bool known = !wholeChanged_;
  wholeChanged_ = false;
  if (!known) return ids.clear(), false;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}

bool skm_Sketch::DisplayChangesSince(DisplayMark const& mark, std::vector<unsigned>& ids) const {
  ids.clear();
  long const now = DisplayPosition().seen;
  bool const own = mark.log == logToken_ && mark.seen >= logWholeAt_ && mark.seen <= now;
  bool const parent = mark.log == parentLog_ && parentLog_ && mark.seen == forkedAt_ && forkedAt_ >= logWholeAt_;
  if (!own && !parent) return false;
  ids.assign(log_.begin() + (mark.seen - logBase_), log_.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}

skm_SolverLink& skm_Sketch::SolverLink() const {
  if (!link_) {
    link_ = std::make_shared<skm_SolverLink>();
  } else if (link_->Kept()) {
    // A saved state holds it as it stands.
    link_ = std::make_shared<skm_SolverLink>(*link_);
  } else if (link_->Claimant() != serial_ && link_->Claimant() != 0) {
    // Another sketch follows this mirror: a copy of it, brought up to this store.
    link_ = std::make_shared<skm_SolverLink>(*link_);
    linkStale_ = true;
  }
  link_->Claim(serial_);
  if (linkStale_) {
    link_->Outdate();
    linkStale_ = false;
  }
  return *link_;
}

void skm_Sketch::Clear() {
  vertices_.Clear();
  geoms_.Clear();
  dims_.Clear();
  constraints_.Clear();
  constraintIndex_.Clear();
  users_.Clear();
  parameters_.clear();
  grid_.Clear();
  gridValid_ = true;
  link_.reset();
  linkStale_ = false;
  Touch();
}

skm_Parameter* skm_Sketch::FindParameter(cow_String const& name) {
  for (auto& p : parameters_)
    if (p.name.Compare(name) == 0) return &p;
  return nullptr;
}

skm_Parameter const* skm_Sketch::FindParameter(cow_String const& name) const {
  return const_cast<skm_Sketch*>(this)->FindParameter(name);
}

// ---- vertices -------------------------------------------------------------

long long skm_Sketch::CellOf(gp_Pnt2d const& p) {
  return CellKey((long long)std::floor(p.X() / kCell), (long long)std::floor(p.Y() / kCell));
}

void skm_Sketch::IndexVertex(skm_Vertex const& v) const {
  std::vector<unsigned>& cell = grid_.Get(CellOf(v.Point()));
  auto at = std::lower_bound(cell.begin(), cell.end(), v.GetID());
  if (at == cell.end() || *at != v.GetID()) cell.insert(at, v.GetID());
}

void skm_Sketch::UnindexVertex(unsigned id, gp_Pnt2d const& p) const {
  long long const key = CellOf(p);
  if (!grid_.Contains(key)) return;
  std::vector<unsigned>& cell = grid_.Get(key);
  auto at = std::lower_bound(cell.begin(), cell.end(), id);
  if (at != cell.end() && *at == id) cell.erase(at);
  if (cell.empty()) grid_.Remove(key);
}

void skm_Sketch::RebuildGrid() const {
  grid_.Clear();
  for (auto const& v : vertices_) IndexVertex(*v);
  gridValid_ = true;
}

unsigned skm_Sketch::FindVertexAt(gp_Pnt2d const& p, double tol) const {
  if (!gridValid_) RebuildGrid();
  if (tol > kCell) {  // a wide search: look at every vertex
    unsigned best = 0;
    double bestD = tol;
    for (auto const& v : vertices_) {
      double d = v->Point().Distance(p);
      if (d <= bestD) best = v->GetID(), bestD = d;
    }
    return best;
  }
  long long i = (long long)std::floor(p.X() / kCell);
  long long j = (long long)std::floor(p.Y() / kCell);
  unsigned best = 0;
  double bestD = tol;
  for (long long di = -1; di <= 1; ++di)
    for (long long dj = -1; dj <= 1; ++dj) {
      std::vector<unsigned> const* cell = grid_.Find(CellKey(i + di, j + dj));
      if (!cell) continue;
      for (unsigned id : *cell) {
        skm_Vertex const* v = vertices_.Peek(id);
        if (!v) continue;
        double d = v->Point().Distance(p);
        if (d <= bestD && (best == 0 || d < bestD || id < best)) best = id, bestD = d;
      }
    }
  return best;
}

unsigned skm_Sketch::MakeVertex(gp_Pnt2d const& p, bool share, bool reference) {
  if (share) {
    unsigned v = FindVertexAt(p);
    if (v) {
      skm_Vertex* found = vertices_.Find(v);
      if (found->IsReferenceVertex() == reference) return v;
    }
  }
  std::unique_ptr<skm_Vertex> made = NewVertex();
  made->SetID(reference ? nextRefItem_++ : nextItem_++);
  made->SetPoint(p);
  made->SetDrawType(reference ? 1 : 0);
  made->SetOwner(this);
  skm_Vertex* v = vertices_.Insert(std::move(made));
  if (gridValid_) IndexVertex(*v);
  Touch(v->GetID());
  return v->GetID();
}

gp_Pnt2d skm_Sketch::VertexPoint(unsigned id) const {
  skm_Vertex const* v = vertices_.Peek(id);
  return v ? v->Point() : gp_Pnt2d();
}

void skm_Sketch::MoveVertex(unsigned id, gp_Pnt2d const& p) {
  if (skm_Vertex* v = vertices_.Find(id)) {
    if (gridValid_) UnindexVertex(id, v->Point());
    v->SetPoint(p);
    if (gridValid_) IndexVertex(*v);
    Touch(id);
  }
}

// ---- geometry -------------------------------------------------------------

skm_Geom* skm_Sketch::AddGeom(skm_GeomKind kind, std::vector<gp_Pnt2d> const& points, int drawType, bool share,
                              bool reference) {
  std::vector<unsigned> verts;
  verts.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Centres of arcs and circles are shared only with other centres, so a
    // centre never fuses with an end of another curve by accident.
    bool centre = ((kind == skm_GeomKind::Arc || kind == skm_GeomKind::Blend) && i == 2) ||
                  ((kind == skm_GeomKind::Circle || kind == skm_GeomKind::ConstructionCircle ||
                    kind == skm_GeomKind::Ellipse || kind == skm_GeomKind::EllipticalArc) &&
                   i == 0);
    bool interior = kind == skm_GeomKind::Spline && i > 0 && i + 1 < points.size();
    unsigned v = MakeVertex(points[i], share && !centre && !interior, reference);
    if (std::find(verts.begin(), verts.end(), v) != verts.end() && kind != skm_GeomKind::Spline)
      v = MakeVertex(points[i], false, reference);  // a closed curve keeps distinct end vertices only by need
    verts.push_back(v);
  }
  return AddGeomOnVertices(kind, verts, drawType, reference);
}

skm_Geom* skm_Sketch::AddGeomOnVertices(skm_GeomKind kind, std::vector<unsigned> const& verts, int drawType,
                                        bool reference) {
  std::unique_ptr<skm_Geom> made = NewGeom(kind);
  made->SetKind(kind);
  made->SetID(reference ? nextRefItem_++ : nextItem_++);
  made->SetDrawType(drawType);
  made->SetOwner(this);
  made->EditVertices() = verts;
  skm_Geom* g = geoms_.Insert(std::move(made));
  for (unsigned v : verts)
    if (skm_Vertex* vx = vertices_.Find(v)) {
      vx->AddOwner(g->GetID());
      if (kind == skm_GeomKind::Spot) vx->SetSpot(true);
    }
  Touch(g->GetID());
  return g;
}

namespace {
// Raises the counter of the id's range past it.
void RaisePast(unsigned id, unsigned& next, unsigned& nextReference) {
  unsigned& counter = id >= skm_Sketch::kReferenceBase ? nextReference : next;
  if (id >= counter) counter = id + 1;
}
}  // namespace

skm_Vertex* skm_Sketch::AddVertexWithId(unsigned id, gp_Pnt2d const& p, int drawType) {
  if (id == 0 || IsIdTaken(id)) return nullptr;
  std::unique_ptr<skm_Vertex> made = NewVertex();
  made->SetID(id);
  made->SetPoint(p);
  made->SetDrawType(drawType);
  made->SetOwner(this);
  skm_Vertex* v = vertices_.Insert(std::move(made));
  if (gridValid_) IndexVertex(*v);
  RaisePast(id, nextItem_, nextRefItem_);
  Touch(id);
  return v;
}

skm_Geom* skm_Sketch::AddGeomWithId(unsigned id, skm_GeomKind kind, std::vector<unsigned> const& verts,
                                    int drawType) {
  if (id == 0 || IsIdTaken(id)) return nullptr;
  for (unsigned v : verts)
    if (!vertices_.Find(v)) return nullptr;
  std::unique_ptr<skm_Geom> made = NewGeom(kind);
  made->SetKind(kind);
  made->SetID(id);
  made->SetDrawType(drawType);
  made->SetOwner(this);
  made->EditVertices() = verts;
  skm_Geom* g = geoms_.Insert(std::move(made));
  for (unsigned v : verts) {
    skm_Vertex* vx = vertices_.Find(v);
    vx->AddOwner(id);
    if (kind == skm_GeomKind::Spot) vx->SetSpot(true);
  }
  RaisePast(id, nextItem_, nextRefItem_);
  Touch(id);
  return g;
}

skm_Dim* skm_Sketch::AddDim(skm_DimKind kind, std::vector<unsigned> const& refs, double value, gp_Pnt2d const& text,
                            bool reference, bool referenceId) {
  // A refused value leaves nothing behind and takes no id.
  std::unique_ptr<skm_Dim> owned = NewDim(kind);
  skm_Dim* d = owned.get();
  d->SetKind(kind);
  d->SetValue(value);
  d->SetID(referenceId ? nextRefItem_++ : nextItem_++);
  d->SetOwner(this);
  d->SetReferences(refs);
  d->SetTextPoint(text);
  d->SetReference(reference);
  dims_.Insert(std::move(owned));
  IndexUsers(*d, true);
  Touch(d->GetID());
  return d;
}

skm_Constraint* skm_Sketch::AddConstraint(int type, std::vector<unsigned> const& refs, bool flag) {
  std::unique_ptr<skm_Constraint> made = NewConstraint();
  made->SetID(nextItem_++);
  made->SetOwner(this);
  made->SetType(type);
  made->SetReferences(refs);
  made->SetFlag(flag);
  skm_Constraint* c = InsertConstraint(std::move(made));
  Touch(c->GetID());
  return c;
}

skm_Constraint* skm_Sketch::InsertConstraint(std::unique_ptr<skm_Constraint> made) {
  skm_Constraint* c = constraints_.Insert(std::move(made));
  constraintIndex_.Add(*c);
  IndexUsers(*c, true);
  return c;
}

template <class E>
void skm_Sketch::IndexUsers(E const& e, bool add) {
  for (unsigned r : e.References()) {
    if (!add && !users_.Contains(r)) continue;
    std::vector<unsigned>& u = users_.Get(r);
    auto at = std::lower_bound(u.begin(), u.end(), e.GetID());
    if (add) {
      if (at == u.end() || *at != e.GetID()) u.insert(at, e.GetID());
    } else if (at != u.end() && *at == e.GetID()) {
      u.erase(at);
    }
    if (u.empty()) users_.Remove(r);
  }
}

void skm_Sketch::IndexAllUsers() {
  users_.Clear();
  for (auto const& d : dims_) IndexUsers(*d, true);
  for (auto const& c : constraints_) IndexUsers(*c, true);
}

std::vector<unsigned> skm_Sketch::UsersOf(unsigned id) const {
  std::vector<unsigned> const* u = users_.Find(id);
  return u ? *u : std::vector<unsigned>();
}

void skm_Sketch::ChangeReferences(skm_Dim& d, std::vector<unsigned> refs) {
  IndexUsers(d, false);
  d.SetReferences(std::move(refs));
  IndexUsers(d, true);
  Touch(d.GetID());
}

bool skm_Sketch::EraseDim(unsigned id) {
  skm_Dim const* d = dims_.Find(id);
  if (!d) return false;
  IndexUsers(*d, false);
  dims_.Erase(id);
  // A parameter no longer drives what is gone.
  for (auto& p : parameters_)
    if (p.dimension == id) p.dimension = 0;
  Touch(id);
  return true;
}

void skm_Sketch::EraseConstraint(unsigned id) {
  skm_Constraint const* c = constraints_.Find(id);
  if (!c) return;
  constraintIndex_.Remove(*c);
  IndexUsers(*c, false);
  constraints_.Erase(id);
  Touch(id);
}

skm_Parameter& skm_Sketch::AddParameter(skm_Parameter const& p) {
  parameters_.push_back(p);
  Touch();
  return parameters_.back();
}

bool skm_Sketch::RemoveParameter(cow_String const& name) {
  for (auto it = parameters_.begin(); it != parameters_.end(); ++it)
    if (it->name.Compare(name) == 0) {
      for (auto const& d : dims_)
        if (d->parameter.Compare(name) == 0) d->parameter = cow_String();
      parameters_.erase(it);
      Touch();
      return true;
    }
  return false;
}

bool skm_Sketch::ReInsertParameter(cow_String const& name, cow_String const& previous) {
  auto find = [this](cow_String const& n) {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
      if (parameters_[i].name.Compare(n) == 0) return int(i);
    return -1;
  };
  int const from = find(name);
  if (from < 0 || find(previous) < 0 || name.Compare(previous) == 0) return false;
  skm_Parameter const moved = parameters_[std::size_t(from)];
  parameters_.erase(parameters_.begin() + from);
  parameters_.insert(parameters_.begin() + find(previous) + 1, moved);
  Touch();
  return true;
}

void skm_Sketch::EraseUsers(unsigned id) {
  for (unsigned u : UsersOf(id))
    if (!EraseDim(u)) EraseConstraint(u);
}

bool skm_Sketch::Remove(unsigned id) {
  if (skm_Geom* g = geoms_.Find(id)) {
    std::vector<unsigned> verts = g->Vertices();
    EraseUsers(id);
    geoms_.Erase(id);
    for (unsigned v : verts)
      if (skm_Vertex* vx = vertices_.Find(v)) {
        vx->RemoveOwner(id);
        if (vx->NmrOwners() == 0) RemoveVertex(v);
      }
    Touch(id);
    return true;
  }
  if (EraseDim(id)) return true;
  if (skm_Constraint* c = constraints_.Find(id)) {
    // Child constraints (of a symmetry) go with their parent.
    std::vector<unsigned> children = c->children;
    EraseConstraint(id);
    for (unsigned child : children)
      if (child != id) EraseConstraint(child);
    return true;
  }
  return false;
}

bool skm_Sketch::RemoveVertex(unsigned id) {
  skm_Vertex* v = vertices_.Find(id);
  if (!v || v->NmrOwners() > 0) return false;
  EraseUsers(id);
  vertices_.Erase(id);
  // The grid keeps the gone vertex's entry: look-ups skip identifiers the
  // table no longer holds (never reused), so a run of removals does not
  // make the grid again at each look-up.
  Touch(id);
  return true;
}

void skm_Sketch::ReplaceVertex(unsigned geomId, unsigned oldV, unsigned newV) {
  skm_Geom* g = geoms_.Find(geomId);
  if (!g || oldV == newV) return;
  for (unsigned& v : g->EditVertices())
    if (v == oldV) v = newV;
  if (skm_Vertex* o = vertices_.Find(oldV)) o->RemoveOwner(geomId);
  if (skm_Vertex* n = vertices_.Find(newV)) n->AddOwner(geomId);
  Touch(geomId);
}

bool skm_Sketch::TakeShape(unsigned keepId, unsigned pieceId) {
  skm_Geom* keep = geoms_.Find(keepId);
  skm_Geom* piece = geoms_.Find(pieceId);
  if (!keep || !piece || keep == piece) return false;
  // The piece's object (of its own kind's class) takes the kept id and what
  // the curve carries besides its shape.
  std::unique_ptr<skm_Geom> shaped(static_cast<skm_Geom*>(piece->Clone().release()));
  shaped->SetID(keepId);
  shaped->SetOwner(this);
  shaped->SetDrawType(keep->GetDrawType());
  shaped->color = keep->color;
  shaped->centerLine = keep->centerLine;
  shaped->background = keep->background;
  std::vector<unsigned> oldVerts = keep->Vertices();
  for (unsigned v : shaped->Vertices())
    if (skm_Vertex* vx = vertices_.Find(v)) {
      vx->RemoveOwner(pieceId);
      if (!keep->HasVertex(v)) vx->AddOwner(keepId);
    }
  geoms_.Erase(pieceId);
  geoms_.Erase(keepId);
  skm_Geom* g = geoms_.Insert(std::move(shaped));
  for (unsigned v : oldVerts)
    if (!g->HasVertex(v))
      if (skm_Vertex* vx = vertices_.Find(v)) {
        vx->RemoveOwner(keepId);
        if (vx->NmrOwners() == 0) RemoveVertex(v);
      }
  // The kept id changed kind: the solver mirror is rebuilt.
  Touch();
  return true;
}

// ---- curves ---------------------------------------------------------------

namespace {
gp_Dir2d DirOr(gp_Vec2d const& v, gp_Dir2d const& otherwise) {
  return v.Magnitude() > skm_Sketch::kVectorTol ? gp_Dir2d(v) : otherwise;
}

Handle(Geom2d_Curve) TrimConic(gp_Circ2d const& c, gp_Pnt2d const& s, gp_Pnt2d const& e) {
  double u1 = ElCLib::Parameter(c, s), u2 = ElCLib::Parameter(c, e);
  if (u2 <= u1 + 1e-12) u2 += 2 * M_PI;
  return new Geom2d_TrimmedCurve(new Geom2d_Circle(c), u1, u2);
}
}  // namespace

double skm_Sketch::Radius(skm_Geom const& g) const {
  switch (g.Kind()) {
    case skm_GeomKind::Arc:
    case skm_GeomKind::Blend: return VertexPoint(g.Vertex(0)).Distance(VertexPoint(g.Vertex(2)));
    case skm_GeomKind::Circle:
    case skm_GeomKind::ConstructionCircle: return VertexPoint(g.Vertex(0)).Distance(VertexPoint(g.Vertex(1)));
    default: return 0.0;
  }
}

Handle(Geom2d_Curve) skm_Sketch::Curve(skm_Geom const& g) const {
  try {
    switch (g.Kind()) {
      case skm_GeomKind::Line: {
        gp_Pnt2d a = VertexPoint(g.Vertex(0)), b = VertexPoint(g.Vertex(1));
        if (a.Distance(b) <= kPointTol) return nullptr;
        return Handle(Geom2d_Curve)(GCE2d_MakeSegment(a, b).Value());
      }
      case skm_GeomKind::Arc:
      case skm_GeomKind::Blend: {
        gp_Pnt2d s = VertexPoint(g.Vertex(0)), e = VertexPoint(g.Vertex(1)), c = VertexPoint(g.Vertex(2));
        double r = s.Distance(c);
        if (r <= kPointTol) return nullptr;
        gp_Circ2d circ(gp_Ax22d(c, gp_Dir2d(1, 0), g.CounterClockwise()), r);
        return TrimConic(circ, s, e);
      }
      case skm_GeomKind::Circle:
      case skm_GeomKind::ConstructionCircle: {
        gp_Pnt2d c = VertexPoint(g.Vertex(0)), s = VertexPoint(g.Vertex(1));
        double r = s.Distance(c);
        if (r <= kPointTol) return nullptr;
        return new Geom2d_Circle(gp_Ax22d(c, gp_Dir2d(gp_Vec2d(c, s)), true), r);
      }
      case skm_GeomKind::Ellipse:
      case skm_GeomKind::EllipticalArc: {
        gp_Pnt2d c = VertexPoint(g.Vertex(0));
        double major = g.Kind() == skm_GeomKind::Ellipse ? c.Distance(VertexPoint(g.Vertex(1))) : g.MajorRadius();
        gp_Dir2d dir = g.Kind() == skm_GeomKind::Ellipse ? DirOr(gp_Vec2d(c, VertexPoint(g.Vertex(1))), gp_Dir2d(1, 0))
                                                          : g.MajorDirection();
        double minor = g.MinorRadius();
        if (major <= kPointTol || minor <= kPointTol) return nullptr;
        if (minor > major) {
          std::swap(minor, major);
          dir = gp_Dir2d(-dir.Y(), dir.X());
        }
        gp_Elips2d el(gp_Ax22d(c, dir, g.CounterClockwise()), major, minor);
        if (g.Kind() == skm_GeomKind::Ellipse) return new Geom2d_Ellipse(el);
        double u1 = ElCLib::Parameter(el, VertexPoint(g.Vertex(1))), u2 = ElCLib::Parameter(el, VertexPoint(g.Vertex(2)));
        if (u2 <= u1 + 1e-12) u2 += 2 * M_PI;
        return new Geom2d_TrimmedCurve(new Geom2d_Ellipse(el), u1, u2);
      }
      case skm_GeomKind::Spline: {
        std::vector<gp_Pnt2d> pts;
        for (unsigned v : g.Vertices()) pts.push_back(VertexPoint(v));
        return skm_SplineThrough(pts, kPointTol);
      }
      case skm_GeomKind::Nurbs: {
        int n = int(g.poles.size());
        if (n < 2 || g.knots.size() != g.multiplicities.size()) return nullptr;
        TColgp_Array1OfPnt2d poles(1, n);
        TColStd_Array1OfReal weights(1, n);
        for (int i = 0; i < n; ++i) {
          poles.SetValue(i + 1, g.poles[i]);
          weights.SetValue(i + 1, i < int(g.weights.size()) ? g.weights[i] : 1.0);
        }
        poles.SetValue(1, VertexPoint(g.Vertex(0)));
        poles.SetValue(n, VertexPoint(g.Vertex(1)));
        TColStd_Array1OfReal knots(1, int(g.knots.size()));
        TColStd_Array1OfInteger mults(1, int(g.knots.size()));
        for (std::size_t i = 0; i < g.knots.size(); ++i) {
          knots.SetValue(int(i) + 1, g.knots[i]);
          mults.SetValue(int(i) + 1, g.multiplicities[i]);
        }
        return new Geom2d_BSplineCurve(poles, weights, knots, mults, g.degree);
      }
      case skm_GeomKind::ConstructionLine: {
        gp_Pnt2d p = VertexPoint(g.Vertex(0));
        return new Geom2d_Line(p, gp_Dir2d(std::cos(g.Angle()), std::sin(g.Angle())));
      }
      case skm_GeomKind::Spot: return nullptr;
    }
  } catch (Standard_Failure const&) {
    return nullptr;
  }
  return nullptr;
}

Bnd_Box2d skm_Sketch::Box(skm_Geom const& g) const {
  Bnd_Box2d box;
  if (g.Kind() == skm_GeomKind::Line || g.Kind() == skm_GeomKind::Spot) {
    for (unsigned v : g.Vertices()) box.Add(VertexPoint(v));
    return box;
  }
  Handle(Geom2d_Curve) c = Curve(g);
  if (c.IsNull() || g.Kind() == skm_GeomKind::ConstructionLine) {
    for (unsigned v : g.Vertices()) box.Add(VertexPoint(v));
    return box;
  }
  BndLib_Add2dCurve::Add(c, 0.0, box);
  return box;
}

Bnd_Box2d skm_Sketch::Box() const {
  Bnd_Box2d box;
  for (auto const& g : geoms_) box.Add(Box(*g));
  for (auto const& v : vertices_) box.Add(v->Point());
  return box;
}

double skm_Sketch::Measure(skm_Dim const& d) const {
  auto const& r = d.References();
  auto pointOf = [&](unsigned id, gp_Pnt2d& p) {
    if (skm_Vertex const* v = vertices_.Find(id)) {
      p = v->Point();
      return true;
    }
    return false;
  };
  gp_Pnt2d a, b;
  switch (d.Kind()) {
    case skm_DimKind::Horizontal:
      if (r.size() >= 2 && pointOf(r[0], a) && pointOf(r[1], b)) return std::fabs(b.X() - a.X());
      break;
    case skm_DimKind::Vertical:
      if (r.size() >= 2 && pointOf(r[0], a) && pointOf(r[1], b)) return std::fabs(b.Y() - a.Y());
      break;
    case skm_DimKind::Oblique:
      if (r.size() >= 2 && pointOf(r[0], a) && pointOf(r[1], b)) return a.Distance(b);
      break;
    case skm_DimKind::Radial:
    case skm_DimKind::Diameter:
      if (!r.empty())
        if (skm_Geom const* g = geoms_.Find(r[0])) return Radius(*g) * (d.Kind() == skm_DimKind::Diameter ? 2 : 1);
      break;
    case skm_DimKind::MajorRadius:
    case skm_DimKind::MinorRadius:
      if (!r.empty())
        if (skm_Geom const* g = geoms_.Find(r[0])) {
          if (d.Kind() == skm_DimKind::MinorRadius) return g->MinorRadius();
          if (g->Kind() == skm_GeomKind::Ellipse) return VertexPoint(g->Vertex(0)).Distance(VertexPoint(g->Vertex(1)));
          return g->MajorRadius();
        }
      break;
    case skm_DimKind::Angular:
      if (r.size() >= 2) {
        skm_Geom const* g1 = geoms_.Find(r[0]);
        skm_Geom const* g2 = geoms_.Find(r[1]);
        if (g1 && g2 && g1->Kind() == skm_GeomKind::Line && g2->Kind() == skm_GeomKind::Line) {
          gp_Vec2d v1(VertexPoint(g1->Vertex(0)), VertexPoint(g1->Vertex(1)));
          gp_Vec2d v2(VertexPoint(g2->Vertex(0)), VertexPoint(g2->Vertex(1)));
          if (v1.Magnitude() > kVectorTol && v2.Magnitude() > kVectorTol)
            return std::fabs(v1.Angle(v2)) * 180.0 / M_PI;
        }
      }
      break;
    case skm_DimKind::Distance:
      if (r.size() >= 2) {
        bool pa = pointOf(r[0], a), pb = pointOf(r[1], b);
        if (pa && pb) return a.Distance(b);
        skm_Geom const* g1 = geoms_.Find(r[0]);
        skm_Geom const* g2 = geoms_.Find(r[1]);
        try {
          if (pa && g2) {
            Handle(Geom2d_Curve) c = Curve(*g2);
            if (!c.IsNull()) {
              Geom2dAPI_ProjectPointOnCurve pr(a, c);
              if (pr.NbPoints() > 0) return pr.LowerDistance();
            }
          } else if (pb && g1) {
            Handle(Geom2d_Curve) c = Curve(*g1);
            if (!c.IsNull()) {
              Geom2dAPI_ProjectPointOnCurve pr(b, c);
              if (pr.NbPoints() > 0) return pr.LowerDistance();
            }
          } else if (g1 && g2) {
            // Parallel straight geometries: the distance across them (the
            // extrema of parallel curves are not isolated).
            auto straight = [&](skm_Geom const& g, gp_Pnt2d& p, gp_Vec2d& dir) {
              if (g.Kind() == skm_GeomKind::Line) {
                p = VertexPoint(g.Vertex(0));
                dir = gp_Vec2d(p, VertexPoint(g.Vertex(1)));
              } else if (g.Kind() == skm_GeomKind::ConstructionLine) {
                p = VertexPoint(g.Vertex(0));
                dir = gp_Vec2d(std::cos(g.Angle()), std::sin(g.Angle()));
              } else {
                return false;
              }
              return dir.Magnitude() > kVectorTol;
            };
            gp_Pnt2d p1, p2;
            gp_Vec2d d1, d2;
            if (straight(*g1, p1, d1) && straight(*g2, p2, d2) &&
                std::fabs(d1.Crossed(d2)) <= 1e-12 * d1.Magnitude() * d2.Magnitude())
              return std::fabs(gp_Vec2d(p2, p1).Crossed(d2)) / d2.Magnitude();
            Handle(Geom2d_Curve) c1 = Curve(*g1), c2 = Curve(*g2);
            if (!c1.IsNull() && !c2.IsNull()) {
              Geom2dAPI_ExtremaCurveCurve ex(c1, c2, c1->FirstParameter(), c1->LastParameter(), c2->FirstParameter(),
                                             c2->LastParameter());
              if (ex.NbExtrema() > 0) return ex.LowerDistance();
            }
          }
        } catch (Standard_Failure const&) {
        }
      }
      break;
  }
  return d.GetValue();
}

void skm_Sketch::Transform(gp_Trsf2d const& t) {
  std::vector<unsigned> ids = vertices_.Ids();
  TransformVertices(ids, t);
  for (auto const& g : geoms_) {
    for (auto& p : g->poles) p.Transform(t);
    if (g->Kind() == skm_GeomKind::EllipticalArc) g->SetMajorDirection(g->MajorDirection().Transformed(t));
    if (g->Kind() == skm_GeomKind::ConstructionLine) {
      gp_Dir2d d(std::cos(g->Angle()), std::sin(g->Angle()));
      d.Transform(t);
      g->SetAngle(std::atan2(d.Y(), d.X()));
    }
    if (t.IsNegative() && (g->Kind() == skm_GeomKind::Arc || g->Kind() == skm_GeomKind::Blend ||
                           g->Kind() == skm_GeomKind::EllipticalArc))
      g->SetCounterClockwise(!g->CounterClockwise());
  }
}

void skm_Sketch::TransformVertices(std::vector<unsigned> const& ids, gp_Trsf2d const& t) {
  for (unsigned id : ids)
    if (skm_Vertex* v = vertices_.Find(id)) {
      v->SetPoint(v->Point().Transformed(t));
      Touch(id);
    }
  gridValid_ = false;
}


int skm_Parameter::GetDimensionFromPath(cow_String const& path, skm_Sketch const& sketch) {
  std::string text = path.Std();
  std::string::size_type const open = text.rfind("dimensions[");
  if (open != std::string::npos) {
    if (text.empty() || text.back() != ']') return -1;
    text = text.substr(open + 11, text.size() - open - 12);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return -1;
  unsigned const id = unsigned(std::stoul(text));
  return sketch.FindDim(id) ? int(id) : -1;
}
