#include "sptF_CellPartitions.h"

#include "cls_ClassMetadata.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
#include "sptF_InputSteps.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_SplitSteps.h"

namespace {
// Feature types of the cell leaves.
enum {
  TypePointNormal = 33,
  TypeThreePoints = 34,
  TypeNormalToEdge = 35,
  TypeDatumPlane = 36,
  TypePatchPoints = 37,
  TypeExtendedFace = 39
};

cls_FieldHandle const hOk("_ok", 0);
cls_FieldHandle const hPoint("_point", 1), hNormal("_normal", 2);
cls_FieldHandle const hPoints[3] = {{"_point1", 1}, {"_point2", 2}, {"_point3", 3}};
cls_FieldHandle const hEdge("_edge_descriptor", 1), hEdgePoint("_point", 2);
cls_FieldHandle const hPlane("_the_plane", 1);
cls_FieldHandle const hSurf("_surf_descriptor", 1);
cls_FieldHandle const hCorners("_num_corners", 1);
cls_FieldHandle const hCornerPoints[5] = {{"_point1", 2}, {"_point2", 3}, {"_point3", 4}, {"_point4", 5}, {"_point5", 6}};

using Cells = std::vector<gml_CellGI*>;

// Three points on one line (within the distance resolution of the longest
// side) span no plane.
bool ThreePointsColinear(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c) {
  gsl_Vector ab = b - a, ac = c - a;
  double longest = std::max(ab.Length(), std::max(ac.Length(), (c - b).Length()));
  return ab.Cross(ac).Length() <= gsl_Util::DistanceResolution() * longest;
}

}  // namespace

// ---------------------------------------------------------------- point and normal

sptF_CellPlnPtNormal::sptF_CellPlnPtNormal(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                           gsl_Dot const* point, gsl_StLine const* normal)
    : sptF_Cell(list, cells), point_(sptF_CopyDot(point)), normal_(sptF_CopyLine(normal)) {
  if (point) sptF_AppendOwner(*this, point->OwnerFeatID());
  if (normal) sptF_AppendOwner(*this, normal->OwnerFeatureId());
  SetFeatureType(TypePointNormal);
}

sptF_CellPlnPtNormal::sptF_CellPlnPtNormal(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      point_(sptF_ReadDot(r, hPoint)),
      normal_(sptF_ReadLine(r, hNormal)),
      uid_(r.GetUid()) {}

cow_String sptF_CellPlnPtNormal::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_POINT_NORMAL);
}

void sptF_CellPlnPtNormal::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDot(w, hPoint, point_);
  sptF_WriteLine(w, hNormal, normal_);
}

bool sptF_CellPlnPtNormal::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!sptF_UpdateDot(point_, list) || !sptF_UpdateLine(normal_, list)) return false;
  Cells found;
  if (!GetTargetCells(found)) return false;
  ok_ = SplitCellsByPlane(found, point_.ConstGet()->Point(), normal_.ConstGet()->Direction());
  return ok_;
}

// ---------------------------------------------------------------- three points

sptF_CellPln3Pts::sptF_CellPln3Pts(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                   gsl_Dot const* point1, gsl_Dot const* point2, gsl_Dot const* point3)
    : sptF_Cell(list, cells), points_{sptF_CopyDot(point1), sptF_CopyDot(point2), sptF_CopyDot(point3)} {
  for (gsl_Dot const* p : {point1, point2, point3})
    if (p) sptF_AppendOwner(*this, p->OwnerFeatID());
  SetFeatureType(TypeThreePoints);
}

sptF_CellPln3Pts::sptF_CellPln3Pts(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      points_{sptF_ReadDot(r, hPoints[0]), sptF_ReadDot(r, hPoints[1]), sptF_ReadDot(r, hPoints[2])},
      uid_(r.GetUid()) {}

cow_String sptF_CellPln3Pts::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_THREE_POINTS);
}

void sptF_CellPln3Pts::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  for (int i = 0; i < 3; ++i) sptF_WriteDot(w, hPoints[i], points_[i]);
}

bool sptF_CellPln3Pts::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  for (sptF_DotHandle& p : points_)
    if (!sptF_UpdateDot(p, list)) return false;
  Cells found;
  if (!GetTargetCells(found) || ModelGroups::CompactComponents(found).empty()) return false;
  gsl_Point a = points_[0].ConstGet()->Point(), b = points_[1].ConstGet()->Point(), c = points_[2].ConstGet()->Point();
  if (gml_PointPointCoincide(a, b, nullptr) || gml_PointPointCoincide(a, c, nullptr) ||
      gml_PointPointCoincide(b, c, nullptr) || ThreePointsColinear(a, b, c))
    return false;
  ok_ = SplitCellsByPlane(found, a, (b - a).Cross(c - a));
  return ok_;
}

// ---------------------------------------------------------------- normal to an edge

sptF_CellPlnEdgePt::sptF_CellPlnEdgePt(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                       gml_BaseIGC<gml_CoedgeGI> const& edge, gsl_Dot const* point)
    : sptF_Cell(list, cells), point_(sptF_CopyDot(point)) {
  if (edge.Get()) edge_.reset(new geu_EdgeDescriptor(*edge.Get()->Edge(), edge.Owner()));
  sptF_AppendOwner(*this, sptF_PickOwner(list, edge.Owner()));
  if (point) sptF_AppendOwner(*this, point->OwnerFeatID());
  SetFeatureType(TypeNormalToEdge);
}

sptF_CellPlnEdgePt::sptF_CellPlnEdgePt(sptF_CellPlnEdgePt const& o)
    : sptF_Cell(o), ok_(o.ok_), edge_(sptF_Clone(o.edge_)), point_(o.point_), uid_(o.uid_) {}

sptF_CellPlnEdgePt::sptF_CellPlnEdgePt(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      edge_(sptF_ReadDescriptor<geu_EdgeDescriptor>(r, hEdge)),
      point_(sptF_ReadDot(r, hEdgePoint)),
      uid_(r.GetUid()) {}

cow_String sptF_CellPlnEdgePt::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_NORMAL_TO_EDGE);
}

void sptF_CellPlnEdgePt::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDescriptor(w, hEdge, edge_.get());
  sptF_WriteDot(w, hEdgePoint, point_);
}

bool sptF_CellPlnEdgePt::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  gml_GeometricModel const* model = edge_ ? sptF_InstanceModel(*this, edge_->Owner()) : nullptr;
  gml_EdgeGI const* edge = model ? edge_->FindEdgeUnique(model) : nullptr;
  if (!edge || !sptF_UpdateDot(point_, list)) return false;
  gsl_Matrix placement = GetDescriptorTransform(*edge_);
  gsl_Point p = point_.ConstGet()->Point();
  gsl_Point q = sptF_ToPart(placement, p);
  if (gml_PointOnCoedge(model->EdgeToCoedge(edge), q) == 1) return false;
  double t = 0.0;
  edge->ClosestPoint(q, &t);
  gsl_Vector n = placement.Apply(edge->TangentAt(t));
  Cells found;
  if (!GetTargetCells(found)) return false;
  ok_ = SplitCellsByPlane(found, p, n);
  return ok_;
}

// ---------------------------------------------------------------- datum plane

sptF_CellPlnDtmPlane::sptF_CellPlnDtmPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                           dtmF_Plane const& datumPlane)
    : sptF_Cell(list, cells), plane_(datumPlane) {
  sptF_AppendOwner(*this, sptF_DatumParent(plane_));
  SetFeatureType(TypeDatumPlane);
}

sptF_CellPlnDtmPlane::sptF_CellPlnDtmPlane(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      plane_(cls_ReadVisitor(r, hPlane)),
      uid_(r.GetUid()) {}

cow_String sptF_CellPlnDtmPlane::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_DATUM_PLANE);
}

void sptF_CellPlnDtmPlane::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  plane_.DBWrite(cls_WriteVisitor(w, hPlane));
}

bool sptF_CellPlnDtmPlane::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!plane_.Regenerate(list)) return false;
  gsl_Vector d = plane_.Plane().Direction();
  double length = d.Length();
  gsl_Vector n = length == 0.0 ? gsl_Vector() : gsl_Vector(d.x() / length, d.y() / length, d.z() / length);
  Cells found;
  if (!GetTargetCells(found)) return false;
  ok_ = SplitCellsByPlane(found, plane_.Plane().PointOn(), n);
  return ok_;
}

// ---------------------------------------------------------------- extended face

sptF_CellExtendedFace::sptF_CellExtendedFace(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                             gml_BaseIGC<gml_FaceGI> const& extendFace)
    : sptF_Cell(list, cells) {
  if (extendFace.Get()) surf_.reset(new geu_SurfDescriptor(*extendFace.Get(), extendFace.Owner()));
  sptF_AppendOwner(*this, sptF_PickOwner(list, extendFace.Owner()));
  SetFeatureType(TypeExtendedFace);
}

sptF_CellExtendedFace::sptF_CellExtendedFace(sptF_CellExtendedFace const& o)
    : sptF_Cell(o), ok_(o.ok_), surf_(sptF_Clone(o.surf_)), uid_(o.uid_) {}

sptF_CellExtendedFace::sptF_CellExtendedFace(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      surf_(sptF_ReadDescriptor<geu_SurfDescriptor>(r, hSurf)),
      uid_(r.GetUid()) {}

cow_String sptF_CellExtendedFace::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_EXTEND_FACE);
}

void sptF_CellExtendedFace::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDescriptor(w, hSurf, surf_.get());
}

bool sptF_CellExtendedFace::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  gml_GeometricModel const* model = surf_ ? sptF_InstanceModel(*this, surf_->Owner()) : nullptr;
  gml_FaceGI const* extend = model ? surf_->FindFaceUnique(model) : nullptr;
  if (!extend || gml_IsVirtual(extend)) return false;
  Cells found;
  if (!GetTargetCells(found)) return false;
  gsl_Matrix me = GetDescriptorTransform(*surf_);
  ok_ = SplitGroups(found, [&](Cells const& cells, int target) {
    GroupTool made;
    gsl_Matrix mt = GetTargetTransform(target);
    bool sameFrame = surf_->Owner() == GetTargetInstance(target) || mt == me;
    gsl_BBox box;
    for (gml_CellGI const* c : cells) box.Add(c->BBox());
    made.tool.reset(geu_MakeShellFromExtendedFace(box, extend, sameFrame ? nullptr : &mt, sameFrame ? nullptr : &me));
    if (!sameFrame) {
      made.cellsTransform = mt;
      made.toolTransform = me;
    }
    return made;
  });
  return ok_;
}

// ---------------------------------------------------------------- patch from corner points

sptF_CellPatchNPts::sptF_CellPatchNPts(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell, int count,
                                       gsl_Dot const** points)
    : sptF_Cell(list, cell), numCorners_(count) {
  for (int i = 0; i < count && i < 5 && points; ++i) {
    points_[i] = sptF_CopyDot(points[i]);
    if (points[i]) sptF_AppendOwner(*this, points[i]->OwnerFeatID());
  }
  SetFeatureType(TypePatchPoints);
}

sptF_CellPatchNPts::sptF_CellPatchNPts(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      numCorners_(r.ReadInt(hCorners)),
      points_{sptF_ReadDot(r, hCornerPoints[0]), sptF_ReadDot(r, hCornerPoints[1]), sptF_ReadDot(r, hCornerPoints[2]),
              sptF_ReadDot(r, hCornerPoints[3]), sptF_ReadDot(r, hCornerPoints[4])},
      uid_(r.GetUid()) {}

cow_String sptF_CellPatchNPts::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_PATCH_POINTS);
}

void sptF_CellPatchNPts::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteInt(hCorners, numCorners_);
  // Slots past the corner count are stored empty.
  for (int i = 0; i < 5; ++i) sptF_WriteDot(w, hCornerPoints[i], i < numCorners_ ? points_[i] : sptF_DotHandle());
}

bool sptF_CellPatchNPts::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  int n = numCorners_;
  Cells found;
  if (n < 3 || n > 5 || !GetTargetCells(found) || !found[0]) return false;
  gml_CellGI* cell = found[0];
  gml_GeometricModel const* model = cell->Model();
  std::vector<gsl_Point> points;
  std::vector<gml_VertexGI*> vertices;
  for (int i = 0; i < n; ++i) {
    if (!sptF_UpdateDot(points_[i], list)) return false;
    gsl_Dot const* dot = points_[i].ConstGet();
    points.push_back(dot->Point());
    // A corner at a vertex of the cell's geometry is that vertex.
    auto const* at = dynamic_cast<gmu_Dot const*>(dot);
    bool ownVertex = at && dot->GetMethod() == gsl_Dot::AT_VERTEX && at->VertexDescriptor() &&
                     dot->InstanceId() == GetTargetInstance(0);
    vertices.push_back(ownVertex ? at->VertexDescriptor()->FindVertexUnique(model) : nullptr);
  }
  if (gml_PointsCoincide(n, points.data(), cell)) return false;
  gsl_Matrix t = GetTargetTransform(0);
  for (gsl_Point& p : points) {
    p = sptF_ToPart(t, p);
    if (gml_PointInCell(cell, p) != 2) return false;
  }
  // Side i runs from corner i to the next: an edge of the model joining two
  // corner vertices, else a new straight wire (on the face that holds both
  // corners when there is one).
  std::vector<TopoDS_Shape> sides;
  std::vector<gml_FaceGI*> faces(std::size_t(n), nullptr);
  allEdges_ = true;
  for (int i = 0; i < n; ++i) {
    gml_VertexGI const* a = vertices[std::size_t(i)];
    gml_VertexGI const* b = vertices[std::size_t((i + 1) % n)];
    if (a && b) {
      if (gml_CoedgeGI* c = gml_CoedgeConnectingTwoVertices(a, b)) {
        sides.push_back(c->Edge()->Shape());
        continue;
      }
      faces[std::size_t(i)] = gml_FaceConnectingTwoVertices(a, b);
    }
    std::unique_ptr<gml_ToolGeometry> wire(
        gml_Construct::WireTwoPoints(points[std::size_t(i)], points[std::size_t((i + 1) % n)]));
    if (!wire || !wire->OK()) return false;
    sides.push_back(wire->Shape());
    allEdges_ = false;
  }
  gml_GeometricModel const* split = nullptr;
  ok_ = SplitCellByEntityPatch(cell, sides, faces.data(), split);
  return ok_;
}

// ---------------------------------------------------------------- metadata

namespace {
template <class T>
void Register(cls_ClassRegistrar& reg, char const* name) {
  reg.AddClassMD(new cls_TypeAdapter<T>(name, 800, sptF_Cell::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
}  // namespace

void sptF_CellExtendedFaceMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellExtendedFace>(reg, "sptF_CellExtendedFace");
  reg.AddAttribute(hSurf, cls_AttrObject, unsigned(geu_SurfDescriptor::TypeId()), cls_CollSingle);
}

void sptF_CellPatchNPtsMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPatchNPts>(reg, "sptF_CellPatchNPts");
  reg.AddAttribute(hCorners, cls_AttrInt, 1, cls_CollSingle);
  for (cls_FieldHandle const& h : hCornerPoints) reg.AddAttribute(h, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void sptF_CellPln3PtsMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPln3Pts>(reg, "sptF_CellPln3Pts");
  for (cls_FieldHandle const& h : hPoints) reg.AddAttribute(h, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void sptF_CellPlnDtmPlaneMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPlnDtmPlane>(reg, "sptF_CellPlnDtmPlane");
  reg.AddAttribute(hPlane, cls_AttrObject, dtmF_Plane::TypeId(), cls_CollSingle);
}

void sptF_CellPlnEdgePtMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPlnEdgePt>(reg, "sptF_CellPlnEdgePt");
  reg.AddAttribute(hEdge, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hEdgePoint, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void sptF_CellPlnPtNormalMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPlnPtNormal>(reg, "sptF_CellPlnPtNormal");
  reg.AddAttribute(hPoint, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hNormal, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
}
