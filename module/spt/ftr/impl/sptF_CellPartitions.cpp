#include "sptF_CellPartitions.h"

#include <cstdio>

#include "cls_ClassMetadata.h"
#include "prtF_Persist.h"
#include "sptF_EdgeChains.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
#include "sptF_DatumLine.h"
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
  TypePatchEdges = 38,
  TypeExtendedFace = 39,
  TypeSweepEdges = 40
};

cls_FieldHandle const hOk("_ok", 0);
cls_FieldHandle const hPoint("_point", 1), hNormal("_normal", 2);
cls_FieldHandle const hPoints[3] = {{"_point1", 1}, {"_point2", 2}, {"_point3", 3}};
cls_FieldHandle const hEdge("_edge_descriptor", 1), hEdgePoint("_point", 2);
cls_FieldHandle const hPlane("_the_plane", 1);
cls_FieldHandle const hSurf("_surf_descriptor", 1);
cls_FieldHandle const hCorners("_num_corners", 1);
cls_FieldHandle const hCornerPoints[5] = {{"_point1", 2}, {"_point2", 3}, {"_point3", 4}, {"_point4", 5}, {"_point5", 6}};
cls_FieldHandle const hMethod("_method", 1), hProfile("_profile_descriptor", 2), hPath("_path_descriptor", 3),
    hExtrudeDir("_extrude_dir", 4), hExtrudeForward("_extrude_forward", 5);
cls_FieldHandle const hPatchFace("_face_descriptor", 1);

using Cells = std::vector<gml_CellGI*>;

// Three points on one line (within the distance resolution of the longest
// side) span no plane.
bool ThreePointsColinear(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c) {
  gsl_Vector ab = b - a, ac = c - a;
  double longest = std::max(ab.Length(), std::max(ac.Length(), (c - b).Length()));
  return ab.Cross(ac).Length() <= gsl_Util::DistanceResolution() * longest;
}

// The coedges a descriptor made from edges finds in the model of its
// instance, described afresh; empty unless every edge it recorded is found.
std::vector<gml_CoedgeGI*> FindRecordedEdges(geu_FaceDescriptor& d, gml_GeometricModel const* model) {
  std::vector<gml_CoedgeGI*> coedges;
  int n = d.FindEdges(model, coedges);
  d.UpdateEdgeVertexPoints(coedges.data(), n);
  if (n == 0 || n != d.NumEdges()) coedges.clear();
  return coedges;
}

// The coedges with every virtual edge replaced by the coedges of its
// members, in order.
std::vector<gml_CoedgeGI*> ExpandVirtualCoedges(std::vector<gml_CoedgeGI*> const& coedges) {
  std::vector<gml_CoedgeGI*> out;
  out.reserve(coedges.size());
  for (gml_CoedgeGI* c : coedges) {
    std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(c->Edge());
    if (members.empty()) {
      out.push_back(c);
      continue;
    }
    for (gml_GeometricComponent* m : members)
      if (auto* e = gml_Cast<gml_EdgeGI>(m))
        if (gml_CoedgeGI* mc = e->Model()->EdgeToCoedge(e)) out.push_back(mc);
  }
  return out;
}

bool FormChain(std::vector<gml_CoedgeGI*>& coedges, bool loop) {
  std::vector<gml_CoedgeGI const*> ordered(coedges.begin(), coedges.end());
  if (!sptF_FormEdgeChainOrLoop(int(ordered.size()), ordered.data(), loop)) return false;
  for (std::size_t i = 0; i < ordered.size(); ++i) coedges[i] = const_cast<gml_CoedgeGI*>(ordered[i]);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- point and normal

sptF_CellPlnPtNormal::sptF_CellPlnPtNormal(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                           gsl_Dot const* point, gsl_StLine const* normal)
    : sptF_Cell(list, cells), point_(sptF_CopyDot(point)), normal_(sptF_CopyLine(normal)) {
  if (point) sptF_AppendOwner(*this, point->OwnerFeatID());
  sptF_AppendOwner(*this, sptF_LineParent(normal));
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
  if (edge.Get()) edge_ = std::make_unique<geu_EdgeDescriptor>(*edge.Get()->Edge(), edge.Owner());
  sptF_AppendOwner(*this, sptF_PickOwner(list, edge.Owner(), edge.Get()));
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
  if (extendFace.Get()) surf_ = std::make_unique<geu_SurfDescriptor>(*extendFace.Get(), extendFace.Owner());
  sptF_AppendOwner(*this, sptF_PickOwner(list, extendFace.Owner(), extendFace.Get()));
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
    made.tool = geu_MakeShellFromExtendedFace(box, extend, sameFrame ? nullptr : &mt, sameFrame ? nullptr : &me);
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

// ---------------------------------------------------------------- extruded or swept edges

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_CellSweepEdges::sptF_CellSweepType, 1>::table[] = {
    {"CELL_EXTRUDE", sptF_CellSweepEdges::CELL_EXTRUDE},
    {"CELL_SWEEP", sptF_CellSweepEdges::CELL_SWEEP},
    {nullptr, 0}};

sptF_CellSweepEdges::sptF_CellSweepEdges(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                         int count, gml_BaseIGC<gml_CoedgeGI> const* edges, gsl_StLine const* line,
                                         bool sense)
    : sptF_Cell(list, cells),
      method_(CELL_EXTRUDE),
      profile_(new geu_FaceDescriptor(count, edges)),
      extrudeDir_(sptF_CopyLine(line)),
      extrudeForward_(sense) {
  for (int i = 0; i < count && edges; ++i) sptF_AppendOwner(*this, sptF_PickOwner(list, edges[i].Owner(), edges[i].Get()));
  sptF_AppendOwner(*this, sptF_LineParent(line));
  SetFeatureType(TypeSweepEdges);
}

sptF_CellSweepEdges::sptF_CellSweepEdges(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                         int count, gml_BaseIGC<gml_CoedgeGI> const* edges,
                                         gml_BaseIGC<gml_CoedgeGI> const& sweepPath)
    : sptF_Cell(list, cells), method_(CELL_SWEEP), profile_(new geu_FaceDescriptor(count, edges)) {
  if (sweepPath.Get()) path_ = std::make_unique<geu_EdgeDescriptor>(*sweepPath.Get()->Edge(), sweepPath.Owner());
  for (int i = 0; i < count && edges; ++i) sptF_AppendOwner(*this, sptF_PickOwner(list, edges[i].Owner(), edges[i].Get()));
  sptF_AppendOwner(*this, sptF_PickOwner(list, sweepPath.Owner(), sweepPath.Get()));
  SetFeatureType(TypeSweepEdges);
}

sptF_CellSweepEdges::sptF_CellSweepEdges(sptF_CellSweepEdges const& o)
    : sptF_Cell(o),
      ok_(o.ok_),
      method_(o.method_),
      profile_(sptF_Clone(o.profile_)),
      path_(sptF_Clone(o.path_)),
      extrudeDir_(o.extrudeDir_),
      extrudeForward_(o.extrudeForward_),
      uid_(o.uid_) {}

sptF_CellSweepEdges::sptF_CellSweepEdges(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      method_(prtF_ReadEnum<sptF_CellSweepType>(r, hMethod)),
      profile_(sptF_ReadDescriptor<geu_FaceDescriptor>(r, hProfile)),
      path_(sptF_ReadDescriptor<geu_EdgeDescriptor>(r, hPath)),
      extrudeDir_(sptF_ReadLine(r, hExtrudeDir)),
      extrudeForward_(r.ReadBool(hExtrudeForward, true)),
      uid_(r.GetUid()) {}

cow_String sptF_CellSweepEdges::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_CELL_SWEEP); }

void sptF_CellSweepEdges::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hMethod, method_);
  sptF_WriteDescriptor(w, hProfile, profile_.get());
  sptF_WriteDescriptor(w, hPath, path_.get());
  sptF_WriteLine(w, hExtrudeDir, extrudeDir_);
  w.WriteBool(hExtrudeForward, extrudeForward_);
}

bool sptF_CellSweepEdges::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  Cells found;
  if (!profile_ || !GetTargetCells(found)) return false;
  gml_GeometricModel const* model = sptF_InstanceModel(*this, profile_->Owner());
  if (!model) {
    if (GetGeomDataByType(profile_->Owner(), "brp_EvaluatedGeom") && sptF_Debugging())
      std::printf("Error: sptF_CellSweepEdges::Regenerate - couldn't find sweep profile's GM\a\a\n");
    return false;
  }
  std::vector<gml_CoedgeGI*> profile = FindRecordedEdges(*profile_, model);
  if (profile.empty()) return false;
  bool straight = false;
  gsl_Point point;
  gsl_Vector normal;
  if (!gml_CalculatePlane(int(profile.size()), profile.data(), straight, point, normal)) return false;
  gsl_Matrix mp = GetDescriptorTransform(*profile_);
  point = mp.Apply(point);
  normal = mp.Apply(normal);
  if (!FormChain(profile, false)) return false;
  if (ModelGroups::CompactComponents(found).empty()) return false;
  profile = ExpandVirtualCoedges(profile);
  ok_ = method_ == CELL_EXTRUDE ? Extrude(found, profile, mp, list) : Sweep(found, profile, mp, straight, point, normal);
  return ok_;
}

bool sptF_CellSweepEdges::Extrude(Cells const& found, std::vector<gml_CoedgeGI*>& profile, gsl_Matrix const& mp,
                                  ftr_FeatureList const& list) {
  if (!sptF_UpdateLine(extrudeDir_, list)) return false;
  gsl_Vector v = extrudeDir_.ConstGet()->Direction();
  if (v.IsZero()) return false;
  v = v.Normalized();
  if (!extrudeForward_) v = -v;
  v = mp.InverseRigidTransform().Apply(v);
  // A tool that cannot be made ends the whole regeneration: no later group
  // is split.
  bool unusable = false;
  bool split = SplitGroups(found, [&](Cells const& cells, int target) {
    GroupTool made;
    if (unusable) return made;
    gml_GeometricModel const* groupModel = cells[0]->Model();
    gsl_Vector w = v * groupModel->BBox().Diagonal().Length();
    // A profile of another model may lie far from the cells.
    if (profile[0]->Model() != groupModel) w = w * 10.0;
    made.tool = gml_Construct::ShellSweepAlongVector(profile.data(), int(profile.size()), gsl_Matrix(), w);
    if (!made.tool || !made.tool->OK()) {
      unusable = true;
      made.tool.reset();
      return made;
    }
    gsl_Matrix t = GetTargetTransform(target);
    if (GetTargetInstance(target) != profile_->Owner() && !(t == mp)) {
      made.cellsTransform = t;
      made.toolTransform = mp;
    }
    return made;
  });
  return split && !unusable;
}

bool sptF_CellSweepEdges::Sweep(Cells const& found, std::vector<gml_CoedgeGI*>& profile, gsl_Matrix const& mp,
                                bool straight, gsl_Point const& point, gsl_Vector const& normal) {
  gml_GeometricModel const* pathModel = path_ ? sptF_InstanceModel(*this, path_->Owner()) : nullptr;
  gml_EdgeGI* pathEdge = pathModel ? path_->FindEdgeUnique(pathModel) : nullptr;
  gml_CoedgeGI* path = pathEdge ? pathModel->EdgeToCoedge(pathEdge) : nullptr;
  if (!path || gml_IsVirtual(pathEdge)) return false;
  gsl_Matrix mq = GetDescriptorTransform(*path_);
  bool startPasses = false, endPasses = false;
  if (straight) {
    startPasses = sptF_PathRoughlyNormalToStraightProfile(path, mq, true, point, normal);
    endPasses = sptF_PathRoughlyNormalToStraightProfile(path, mq, false, point, normal);
  } else {
    bool startOn = false, endOn = false;
    sptF_PathStartFromPlane(path, mq, point, normal, startOn, endOn);
    if (!startOn && !endOn) return false;
    startPasses = startOn && sptF_PathRoughlyNormalToPlane(path, mq, true, point, normal);
    endPasses = endOn && sptF_PathRoughlyNormalToPlane(path, mq, false, point, normal);
  }
  if (!startPasses && !endPasses) return false;
  bool fromStart = startPasses;
  if (startPasses && endPasses) {
    std::vector<gml_CoedgeGI const*> sides(profile.begin(), profile.end());
    fromStart = sptF_PathStartVertexIsCloserToProfile(path, mq, int(sides.size()), sides.data(), mp);
  }
  bool oneFrame = profile_->Owner() == path_->Owner() || mp == mq;
  std::unique_ptr<gml_ToolGeometry> tool(gml_Construct::ShellSweepEdges(
      profile.data(), int(profile.size()), oneFrame ? gsl_Matrix() : mp, path, oneFrame ? gsl_Matrix() : mq,
      fromStart));
  if (!tool || !tool->OK()) return false;
  return SplitGroups(found, [&](Cells const&, int target) {
    GroupTool made;
    made.shared = tool.get();
    gsl_Matrix t = GetTargetTransform(target);
    made.cellsTransform = t;
    // One frame: the tool is in the profile's; else in the assembly's.
    if (oneFrame) {
      bool same = GetTargetInstance(target) == profile_->Owner() || t == mp;
      made.cellsTransform = same ? gsl_Matrix() : t;
      made.toolTransform = same ? gsl_Matrix() : mp;
    }
    return made;
  });
}

// ---------------------------------------------------------------- patch from edges

sptF_CellPatchNEdges::sptF_CellPatchNEdges(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell, int count,
                                           gml_BaseIGC<gml_CoedgeGI> const* edges)
    : sptF_Cell(list, cell), face_(new geu_FaceDescriptor(count, edges)) {
  for (int i = 0; i < count && edges; ++i) sptF_AppendOwner(*this, sptF_PickOwner(list, edges[i].Owner(), edges[i].Get()));
  SetFeatureType(TypePatchEdges);
}

sptF_CellPatchNEdges::sptF_CellPatchNEdges(sptF_CellPatchNEdges const& o)
    : sptF_Cell(o), ok_(o.ok_), face_(sptF_Clone(o.face_)), uid_(o.uid_) {}

sptF_CellPatchNEdges::sptF_CellPatchNEdges(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      face_(sptF_ReadDescriptor<geu_FaceDescriptor>(r, hPatchFace)),
      uid_(r.GetUid()) {}

cow_String sptF_CellPatchNEdges::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_CELL_PATCH_EDGES);
}

void sptF_CellPatchNEdges::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDescriptor(w, hPatchFace, face_.get());
}

bool sptF_CellPatchNEdges::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  Cells found;
  if (!face_ || !GetTargetCells(found) || !found[0]) return false;
  gml_CellGI* cell = found[0];
  std::vector<gml_CoedgeGI*> sides = FindRecordedEdges(*face_, cell->Model());
  if (sides.empty()) return false;
  sides = ExpandVirtualCoedges(sides);
  if (!FormChain(sides, true)) return false;
  gml_GeometricModel const* split = nullptr;
  ok_ = SplitCellByEdgePatch(cell, int(sides.size()), sides.data(), split);
  return ok_;
}

// ---------------------------------------------------------------- metadata

namespace {
template <class T>
void Register(cls_ClassRegistrar& reg, char const* name) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<T>>(name, 800, sptF_Cell::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
}  // namespace

void sptF_CellExtendedFaceMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellExtendedFace>(reg, "sptF_CellExtendedFace");
  reg.AddAttribute(hSurf, cls_AttrObject, unsigned(geu_SurfDescriptor::TypeId()), cls_CollSingle);
}

void sptF_CellPatchNEdgesMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellPatchNEdges>(reg, "sptF_CellPatchNEdges");
  reg.AddAttribute(hPatchFace, cls_AttrObject, unsigned(geu_FaceDescriptor::TypeId()), cls_CollSingle);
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

void sptF_CellSweepEdgesMD(cls_ClassRegistrar& reg) {
  Register<sptF_CellSweepEdges>(reg, "sptF_CellSweepEdges");
  reg.AddAttribute(hMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hProfile, cls_AttrObject, unsigned(geu_FaceDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hPath, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hExtrudeDir, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hExtrudeForward, cls_AttrBool, 1, cls_CollSingle);
}
