#include "brp_GeomSeqIntObj.h"

#include "gdy_CompositeHit.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"

gsl_Point brp_PointOn(gml_GeometricComponent const& c) {
  switch (c.Kind()) {
    case gml_VertexKind: return static_cast<gml_VertexGI const&>(c).Point();
    case gml_EdgeKind: return static_cast<gml_EdgeGI const&>(c).Midpoint();
    case gml_FaceKind: return static_cast<gml_FaceGI const&>(c).InteriorPoint();
    case gml_CellKind: {
      auto const& cell = static_cast<gml_CellGI const&>(c);
      gsl_Point centroid = cell.Centroid();
      double tolerance = c.Model() ? c.Model()->Tolerance() : 1e-7;
      if (cell.Contains(centroid, tolerance)) return centroid;
      std::vector<gml_FaceGI*> faces = cell.Faces();
      if (!faces.empty()) return faces.front()->InteriorPoint();
      return centroid;
    }
    default: break;
  }
  NEX_THROW(omu_ValueErrorException(atr_String("No point on a component of this kind")));
}

gsl_Vector brp_FaceNormalAt(gml_FaceGI const& face, gsl_Point const& point) { return face.NormalAtPoint(point); }

int brp_GmlKindOf(int hitKind) {
  switch (hitKind) {
    case gdy_CELL_HIT: return gml_CellKind;
    case gdy_FACE_HIT: return gml_FaceKind;
    case gdy_EDGE_HIT: return gml_EdgeKind;
    case gdy_VERTEX_HIT: return gml_VertexKind;
    default: return gml_NoKind;
  }
}

// The source.

brp_GeomSeqSource::brp_GeomSeqSource(int hitKind, ftr_DataHandle data, omu_Shortcut const& repository,
                                     cow_String const& instanceName)
    : brp_SeqSource(hitKind, repository, instanceName), data_(std::move(data)), gmlKind_(brp_GmlKindOf(hitKind)) {
  if (auto const* g = dynamic_cast<ftr_GeomModelData const*>(data_.get())) model_ = g->Model();
}

int brp_GeomSeqSource::Count() const { return model_ && gmlKind_ ? model_->NumberOf(gmlKind_) : 0; }

std::unique_ptr<omu_InterfaceObj> brp_GeomSeqSource::MakeEntity(int index) const {
  return std::make_unique<brp_GeomEntityIntObj>(shared_from_this(), index);
}

int brp_GeomSeqSource::FindAt(double const point[3], double const* normal) const {
  if (!model_ || !gmlKind_) return -1;
  gsl_Point p(point[0], point[1], point[2]);
  if (!normal || gmlKind_ != gml_FaceKind) {
    gml_GeometricComponent* c = model_->FindAt(gmlKind_, p);
    return c ? c->GetGCIndex() - 1 : -1;
  }
  // Among the faces at the point, the one whose normal is nearest.
  gsl_Vector n = gsl_Vector(normal[0], normal[1], normal[2]).Normalized();
  int best = -1;
  double bestDot = -2.0;
  for (gml_GeometricComponent* c : model_->FindAllAt(gmlKind_, p)) {
    double dot = static_cast<gml_FaceGI*>(c)->NormalAtPoint(p).Dot(n);
    if (dot > bestDot + 1e-12) {
      bestDot = dot;
      best = c->GetGCIndex() - 1;
    }
  }
  return best;
}

void brp_GeomSeqSource::PointOn(int index, double point[3]) const {
  gml_GeometricComponent* c = model_ ? model_->GetComponent(gmlKind_, index + 1) : nullptr;
  if (!c) NEX_THROW(omu_IndexErrorException(atr_String("index out of range")));
  gsl_Point p = brp_PointOn(*c);
  point[0] = p.x();
  point[1] = p.y();
  point[2] = p.z();
}

// Entities.

omu_InterfaceObj::methodTable const brp_GeomEntityIntObj::faceMethods[] = {
    {"getNormal", OMU_METHOD(brp_GeomEntityIntObj, getNormal), 0, omu_NoArguments,
     "The face's normal at a point inside it."},
    {nullptr, nullptr}};

brp_GeomEntityIntObj::brp_GeomEntityIntObj(std::shared_ptr<brp_SeqSource const> source, int index)
    : brp_EntityIntObj(std::move(source), index) {
  if (Kind() == gdy_FACE_HIT) DescribeType("Face", faceMethods, nullptr);
}

omu_Owned brp_GeomEntityIntObj::getNormal(omu_Arguments&) {
  auto const* source = static_cast<brp_GeomSeqSource const*>(Source().get());
  gml_FaceGI* face = source->Model() ? source->Model()->GetFace(Index() + 1) : nullptr;
  if (!face) NEX_THROW(omu_IndexErrorException(atr_String("index out of range")));
  gsl_Vector n = brp_FaceNormalAt(*face, face->InteriorPoint());
  auto t = std::make_unique<omu_PrimTuple>(3);
  t->Put(n.x());
  t->Put(n.y());
  t->Put(n.z());
  return t;
}

// Reference points.

omu_InterfaceObj::memberTable const brp_RefPointIntObj::members[] = {
    {"id", OMU_GETTER(brp_RefPointIntObj, GetId), nullptr},
    {"pointOn", OMU_GETTER(brp_RefPointIntObj, GetPointOn), nullptr},
    {"instanceName", OMU_GETTER(brp_RefPointIntObj, GetInstanceName), nullptr},
    {nullptr, nullptr, nullptr}};

brp_RefPointIntObj::brp_RefPointIntObj(int id, ftr_RefPointTable::Point const& point, omu_Shortcut const& repository,
                                       cow_String const& instanceName)
    : id_(id), point_(point), instanceName_(instanceName) {
  DescribeType("ReferencePoint", nullptr, members);
  if (repository.HasValue()) SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(repository, id)));
}

omu_Owned brp_RefPointIntObj::GetId() { return std::make_unique<omu_PrimNumber>(id_); }

omu_Owned brp_RefPointIntObj::GetPointOn() {
  auto p = std::make_unique<omu_PrimTuple>(3);
  for (double v : point_.xyz) p->Put(v);
  auto t = std::make_unique<omu_PrimTuple>(1);
  t->Put(std::move(p));
  return t;
}

omu_Owned brp_RefPointIntObj::GetInstanceName() {
  if (instanceName_.IsEmpty()) return std::make_unique<omu_PrimNone>();
  return std::make_unique<omu_PrimString>(instanceName_);
}

bool brp_RefPointIntObj::operator==(omu_Primitive const& o) const {
  auto const* r = dynamic_cast<brp_RefPointIntObj const*>(&o);
  return r && r->id_ == id_ && r->BaseShortcut().PythonPath() == BaseShortcut().PythonPath();
}

brp_RefPointReposIntObj::brp_RefPointReposIntObj(ftr_DataHandle table, omu_Shortcut const& repository,
                                                 cow_String const& instanceName)
    : table_(std::move(table)), instanceName_(instanceName) {
  DescribeType("ReferencePoints", nullptr, nullptr);
  SetShortcut(repository);
}

namespace {
ftr_RefPointTable const* Table(ftr_DataHandle const& h) { return dynamic_cast<ftr_RefPointTable const*>(h.get()); }
}  // namespace

cow_List<int> brp_RefPointReposIntObj::Keys() const {
  cow_List<int> keys;
  if (auto const* t = Table(table_))
    for (auto const& entry : t->points) keys.Append(entry.first);
  return keys;
}

bool brp_RefPointReposIntObj::HasKey(int const& key) const {
  auto const* t = Table(table_);
  return t && t->points.Contains(key);
}

omu_Owned brp_RefPointReposIntObj::Subscript(int const& key) {
  auto const* t = Table(table_);
  ftr_RefPointTable::Point const* p = t ? t->points.Find(key) : nullptr;
  if (!p) return nullptr;
  return std::make_unique<brp_RefPointIntObj>(key, *p, BaseShortcut(), instanceName_);
}
