#include "sptF_FacePartitions.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "pnt_DebugPrint.h"
#include "prtF_Persist.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_InputSteps.h"
#include "sptF_SplitSteps.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_FaceByCurve::sptF_FaceByCurveType, 1>::table[] = {
    {"FACE_BY_CURVE_POINT", sptF_FaceByCurve::FACE_BY_CURVE_POINT},
    {"FACE_BY_CURVE_PARAMETER", sptF_FaceByCurve::FACE_BY_CURVE_PARAMETER},
    {nullptr, 0}};

namespace {
// Feature types of the face leaves.
enum { TypeByLine = 41, TypeByCurve = 42, TypeExtendedFace = 43, TypeIntersect = 44, TypeDatumPlane = 59 };

cls_FieldHandle const hOk("_ok", 0);
cls_FieldHandle const hLineDot1("_dot1", 1), hLineDot2("_dot2", 2);
cls_FieldHandle const hMethod("_method", 1), hEdge1("_edge1_descriptor", 2), hEdge2("_edge2_descriptor", 3),
    hParam1("_param_edge1", 4), hParam2("_param_edge2", 5), hCurveDot1("_dot1", 6), hCurveDot2("_dot2", 7);
cls_FieldHandle const hSurf("_surf_descriptor", 1);
cls_FieldHandle const hNumCut("_num_cut_faces", 1), hCutDescriptors("_face_descriptors", 2);
cls_FieldHandle const hPlane("_the_plane", 1);

using Faces = std::vector<gml_FaceGI*>;

double Tolerance() { return gsl_Util::DistanceResolution(); }

gsl_BBox BoxOf(Faces const& faces) {
  gsl_BBox box;
  for (gml_FaceGI const* f : faces) box.Add(f->BBox());
  return box;
}

void WarnByCurve(char const* what) {
  if (sptF_Debugging()) pnt_debugPrint("Warning: sptF_FaceByCurve::Regenerate - %s\n", what);
}

void NoShellToStderr() {
  if (sptF_Debugging()) std::fprintf(stderr, "Error: failed to create splitting shell\n");
}

double Angle(gsl_Vector const& a, gsl_Vector const& b) { return a.Normalized().Angle(b.Normalized()); }
}  // namespace

// ---------------------------------------------------------------- shortest path

sptF_FaceByLine::sptF_FaceByLine(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                 gsl_Dot const* point1, gsl_Dot const* point2)
    : sptF_Face(list, faces), dot1_(sptF_CopyDot(point1)), dot2_(sptF_CopyDot(point2)) {
  if (point1) sptF_AppendOwner(*this, point1->OwnerFeatID());
  if (point2) sptF_AppendOwner(*this, point2->OwnerFeatID());
  SetFeatureType(TypeByLine);
}

sptF_FaceByLine::sptF_FaceByLine(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      dot1_(sptF_ReadDot(r, hLineDot1)),
      dot2_(sptF_ReadDot(r, hLineDot2)),
      uid_(r.GetUid()) {}

cow_String sptF_FaceByLine::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_SHORTEST_PATH); }

void sptF_FaceByLine::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDot(w, hLineDot1, dot1_);
  sptF_WriteDot(w, hLineDot2, dot2_);
}

bool sptF_FaceByLine::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!sptF_UpdateDot(dot1_, list) || !sptF_UpdateDot(dot2_, list)) return false;
  gsl_Point p1 = dot1_.ConstGet()->Point(), p2 = dot2_.ConstGet()->Point();
  bool virtualMode = false;
  auto check = [&](Faces const& faces) {
    if (!gml_SameSurface(faces.data(), int(faces.size()))) return false;
    if (faces.size() >= 2 && gml_IsVirtual(faces[0])) return false;
    if (gml_PointPointCoincide(p1, p2, faces[0])) return false;
    gsl_Matrix t = GetTargetTransform(0);
    if (!gml_PointCloseToSurface(p1, faces[0], t) || !gml_PointCloseToSurface(p2, faces[0], t)) return false;
    virtualMode = gml_IsVirtual(faces[0]);
    return true;
  };
  auto tool = [&](Faces const& faces, int target) {
    GroupTool made;
    gsl_Matrix t = GetTargetTransform(target);
    gsl_Point a = sptF_ToPart(t, p1), b = sptF_ToPart(t, p2);
    // In virtual mode the group's faces are the members of the virtual face.
    if (virtualMode)
      made.tool = MakeVirtualFaceSplitShell(list, faces[0], a, b);
    else
      made.tool = gml_Construct::ShellSplitBetweenPoints(faces[0], gsl_Matrix(), a, b);
    if (made.tool && !made.tool->OK()) {
      NoShellToStderr();
      made.tool.reset();
    }
    return made;
  };
  ok_ = RegenerateGroups(check, tool);
  return ok_;
}

std::unique_ptr<gml_ToolGeometry> sptF_FaceByLine::MakeVirtualFaceSplitShell(ftr_FeatureList const&,
                                                                             gml_FaceGI const* face,
                                                                             gsl_Point const& p1,
                                                                             gsl_Point const& p2) const {
  gsl_Vector n;
  if (!NormalFromEndEdges(face, p1, p2, n) && !NormalFromSurfaceSamples(face, p1, p2, n) &&
      !NormalFromSurfaceSamples(face, p2, p1, n))
    return nullptr;
  double h = GetShellHalfWidth(face, p1, p2, n);
  return std::unique_ptr<gml_ToolGeometry>(gml_Construct::ShellSplitPointsAndNormal(p1, p2, n, h));
}

bool sptF_FaceByLine::GetEndTangent(gml_FaceGI const* face, int end, bool mode, gsl_Vector& t, bool& straight) const {
  sptF_DotHandle const& handle = end == 1 ? dot1_ : dot2_;
  auto const* dot = dynamic_cast<gmu_Dot const*>(handle.ConstGet());
  if (!dot || !face) return false;
  gml_GeometricModel const* model = sptF_InstanceModel(*this, dot->InstanceId());
  if (!model) return false;
  gsl_Vector u = (dot2_.ConstGet()->Point() - dot1_.ConstGet()->Point()).Normalized();
  gsl_Point p = dot->Point();
  if (dot->GetMethod() == gsl_Dot::ON_EDGE) {
    gml_EdgeGI const* e = dot->EdgeDescriptor() ? dot->EdgeDescriptor()->FindEdgeUnique(model) : nullptr;
    if (!e) return false;
    straight = e->CurveKind() == gml_LineCurve;
    double s = 0.0;
    e->ClosestPoint(p, &s);
    t = e->TangentAt(s);
    return true;
  }
  if (dot->GetMethod() != gsl_Dot::AT_VERTEX) return false;
  gml_VertexGI const* v = dot->VertexDescriptor() ? dot->VertexDescriptor()->FindVertexUnique(model) : nullptr;
  gml_CoedgeGI const* a = gml_GetCoedgeAtVertex(face, v);
  if (!a) return false;
  gml_CoedgeGI const* b = a->EndVertex() == v ? a->Next() : a->Previous();
  if (!b) return false;
  auto tangent = [&](gml_CoedgeGI const* c) {
    double s = 0.0;
    c->Edge()->ClosestPoint(p, &s);
    gsl_Vector d = c->Edge()->TangentAt(s);
    return c->Sense() ? d : -d;
  };
  gsl_Vector ta = tangent(a), tb = tangent(b);
  t = ta;
  bool aStraight = a->Edge()->CurveKind() == gml_LineCurve;
  if (aStraight && a->Edge()->CurveKind() == b->Edge()->CurveKind() && ta.IsParallel(tb)) {
    straight = true;
    return true;
  }
  if (mode) {
    bool useA = std::fabs(ta.Dot(u)) > std::fabs(tb.Dot(u));
    t = useA ? ta : tb;
    straight = (useA ? a : b)->Edge()->CurveKind() == gml_LineCurve;
    return true;
  }
  if (std::fabs(ta.Dot(tb)) <= 0.9) return false;
  straight = aStraight;
  return true;
}

bool sptF_FaceByLine::CheckEndTangents(gml_FaceGI const* face, bool& coplanar) const {
  coplanar = false;
  gsl_Vector t1, t2;
  bool s1 = false, s2 = false;
  if (!GetEndTangent(face, 1, true, t1, s1) || !GetEndTangent(face, 2, true, t2, s2)) return false;
  gsl_Point p1 = dot1_.ConstGet()->Point(), p2 = dot2_.ConstGet()->Point();
  gsl_Vector u = (p2 - p1).Normalized();
  if (s1 && s2) {
    gsl_Vector m = t1.Cross(u).Normalized();
    if (!m.IsZero() && std::fabs((p2 - p1).Dot(m)) <= Tolerance()) {
      coplanar = true;
      return true;
    }
  }
  if (!GetEndTangent(face, 1, false, t1, s1) || !GetEndTangent(face, 2, false, t2, s2)) return false;
  return std::fabs(t1.Dot(u)) <= 0.8 && std::fabs(t2.Dot(u)) <= 0.8;
}

bool sptF_FaceByLine::GetEndPlaneNormal(gml_FaceGI const* face, int end, bool force, gsl_Vector& m) const {
  gsl_Vector t;
  bool straight = false;
  if (!GetEndTangent(face, end, force, t, straight)) return false;
  gsl_Point p1 = dot1_.ConstGet()->Point(), p2 = dot2_.ConstGet()->Point();
  gsl_Vector u = (p2 - p1).Normalized();
  if (std::fabs(t.Dot(u)) > 0.8 && !force) return false;
  m = t.Cross(u).Normalized();
  gsl_Point at = end == 1 ? p1 : p2;
  gsl_Vector s = face->NormalAtPoint(at);
  if (s.Dot(m) < 0) s = -s;
  double g = Angle(s, m);
  if (g > M_PI / 4 && g <= 1.413716694115407) m = (m + s).Normalized();
  return true;
}

bool sptF_FaceByLine::NormalFromEndEdges(gml_FaceGI const* face, gsl_Point const& p1, gsl_Point const& p2,
                                         gsl_Vector& n) const {
  bool force = false;
  if (!CheckEndTangents(face, force)) return false;
  gsl_Vector n1, n2;
  if (!GetEndPlaneNormal(face, 1, force, n1) || !GetEndPlaneNormal(face, 2, force, n2)) return false;
  if (n1.Dot(n2) < Tolerance()) n1 = -n1;
  n = (n1 + n2).Normalized().Cross((p2 - p1).Normalized()).Normalized();
  return !n.IsZero();
}

bool sptF_FaceByLine::NormalFromSurfaceSamples(gml_FaceGI const* face, gsl_Point const& pa, gsl_Point const& pb,
                                               gsl_Vector& n) {
  if (!face) return false;
  gsl_Vector c = pb - pa;
  if (c.IsZero()) return false;
  gsl_StLine line(pa, c.Normalized());
  gsl_Point samples[5];
  double r = 0.0;
  for (int k = 1; k <= 5; ++k) {
    samples[k - 1] = face->ClosestPoint(pa + c * (0.1 * k));
    r = std::max(r, line.DistanceTo(samples[k - 1]));
  }
  gsl_Vector na = face->NormalAtPoint(pa), nb = -face->NormalAtPoint(pb);
  double ga = Angle(c, na), gb = Angle(c, nb);
  auto alongChord = [](double g) { return g < 0.1 || g > 3.041592653589793; };
  if ((alongChord(ga) && alongChord(gb)) || r < 0.02 * c.Length()) {
    gsl_Point mid = face->ClosestPoint(gsl_Point((pa.x() + pb.x()) / 2, (pa.y() + pb.y()) / 2, (pa.z() + pb.z()) / 2));
    gsl_Vector m = c.Cross(face->NormalAtPoint(mid));
    if (m.Length() <= Tolerance()) return false;
    n = m.Normalized();
    return true;
  }
  bool kept = false;
  for (gsl_Point const& s : samples) {
    gsl_Vector v = (s - pa).Cross(c);
    if (v.Length() > Tolerance()) {
      n = v.Normalized();
      kept = true;
    }
  }
  if (!kept) return false;
  return !(Angle(n, na) < 0.2 || Angle(n, nb) < 0.2);
}

double sptF_FaceByLine::GetShellHalfWidth(gml_FaceGI const* face, gsl_Point const& p1, gsl_Point const& p2,
                                          gsl_Vector const& n) {
  return GetShellHalfWidth(face ? face->BBox() : gsl_BBox(), (p2 - p1).Normalized(), n);
}

double sptF_FaceByLine::GetShellHalfWidth(gsl_BBox const& box, gsl_Vector const& u, gsl_Vector const& n) {
  double h = std::numeric_limits<double>::max();
  gsl_Vector w0 = n.Cross(u).Normalized();
  gsl_Vector w(std::fabs(w0.x()), std::fabs(w0.y()), std::fabs(w0.z()));
  gsl_Vector d = box.IsEmpty() ? gsl_Vector() : box.Diagonal();
  double size = d.Length();
  // Where the ray from the origin along w meets the planes x = X length,
  // y = Y length and z = Z length of the box.
  for (int i = 0; i < 3; ++i) {
    if (w[i] <= 0.0) continue;
    double distance = d[i] / w[i];
    if (distance > 0.0 && distance < h) h = distance;
  }
  if (h < Tolerance()) h = 0.001;
  if (h > size) h = size;
  return h * 1.05;
}

// ---------------------------------------------------------------- curved path

sptF_FaceByCurve::sptF_FaceByCurve(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face,
                                   gml_BaseIGC<gml_CoedgeGI> const& edge1, gml_BaseIGC<gml_CoedgeGI> const& edge2,
                                   double parameter1, double parameter2)
    : sptF_Face(list, face), method_(FACE_BY_CURVE_PARAMETER) {
  if (edge1.Owner() == 0 || edge2.Owner() == 0) {
    ok_ = false;
    return;
  }
  paramEdge1_ = parameter1;
  paramEdge2_ = parameter2;
  RecordEdges(face, edge1, edge2);
  AddParam(ftr_Param("parameter1", parameter1));
  AddParam(ftr_Param("parameter2", parameter2));
  SetFeatureType(TypeByCurve);
}

sptF_FaceByCurve::sptF_FaceByCurve(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face,
                                   gml_BaseIGC<gml_CoedgeGI> const& edge1, gml_BaseIGC<gml_CoedgeGI> const& edge2,
                                   gsl_Dot const* point1, gsl_Dot const* point2)
    : sptF_Face(list, face), method_(FACE_BY_CURVE_POINT), dot1_(sptF_CopyDot(point1)), dot2_(sptF_CopyDot(point2)) {
  if (edge1.Owner() == 0 || edge2.Owner() == 0) {
    ok_ = false;
    return;
  }
  RecordEdges(face, edge1, edge2);
  if (point1) sptF_AppendOwner(*this, point1->OwnerFeatID());
  if (point2) sptF_AppendOwner(*this, point2->OwnerFeatID());
  SetFeatureType(TypeByCurve);
}

void sptF_FaceByCurve::RecordEdges(gml_BaseIGC<gml_FaceGI> const& face, gml_BaseIGC<gml_CoedgeGI> const& edge1,
                                   gml_BaseIGC<gml_CoedgeGI> const& edge2) {
  gml_BaseIGC<gml_CoedgeGI> const* picked[2] = {&edge1, &edge2};
  std::unique_ptr<geu_EdgeDescriptor>* kept[2] = {&edge1_, &edge2_};
  for (int k = 0; k < 2; ++k) {
    gml_CoedgeGI const* c = picked[k]->Get();
    gml_CoedgeGI const* inFace = c ? gml_GetCoedgeInFace(c->Edge(), face.Get()) : nullptr;
    if (!inFace) inFace = c;
    if (inFace) kept[k]->reset(new geu_EdgeDescriptor(*inFace->Edge(), picked[k]->Owner()));
    sptF_AppendOwner(*this, sptF_PickOwner(GetFeatureList(), picked[k]->Owner(), picked[k]->Get()));
  }
}

sptF_FaceByCurve::sptF_FaceByCurve(sptF_FaceByCurve const& o)
    : sptF_Face(o),
      ok_(o.ok_),
      method_(o.method_),
      edge1_(sptF_Clone(o.edge1_)),
      edge2_(sptF_Clone(o.edge2_)),
      paramEdge1_(o.paramEdge1_),
      paramEdge2_(o.paramEdge2_),
      dot1_(o.dot1_),
      dot2_(o.dot2_),
      uid_(o.uid_) {}

sptF_FaceByCurve::sptF_FaceByCurve(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      method_(omu_PrimEnum<sptF_FaceByCurveType, 1>(r.ReadString(hMethod)).Value()),
      edge1_(sptF_ReadDescriptor<geu_EdgeDescriptor>(r, hEdge1)),
      edge2_(sptF_ReadDescriptor<geu_EdgeDescriptor>(r, hEdge2)),
      paramEdge1_(r.ReadDouble(hParam1)),
      paramEdge2_(r.ReadDouble(hParam2)),
      dot1_(sptF_ReadDot(r, hCurveDot1)),
      dot2_(sptF_ReadDot(r, hCurveDot2)),
      uid_(r.GetUid()) {}

cow_String sptF_FaceByCurve::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_CURVE); }

void sptF_FaceByCurve::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hMethod, method_);
  sptF_WriteDescriptor(w, hEdge1, edge1_.get());
  sptF_WriteDescriptor(w, hEdge2, edge2_.get());
  w.WriteDouble(hParam1, paramEdge1_);
  w.WriteDouble(hParam2, paramEdge2_);
  sptF_WriteDot(w, hCurveDot1, dot1_);
  sptF_WriteDot(w, hCurveDot2, dot2_);
}

bool sptF_FaceByCurve::EndsApart(gsl_Point const& q1, gsl_Point const& q2) { return !(q1.Distance(q2) < 1e-6); }

bool sptF_FaceByCurve::Regenerate(ftr_FeatureList& list) {
  Faces found;
  gml_FaceGI* face = GetTargetFaces(found) && !found.empty() ? found[0] : nullptr;
  if (!face || gml_IsVirtual(face)) {
    ok_ = false;
    return false;
  }
  ok_ = false;
  gml_GeometricModel const* model = face->Model();
  bool reversed1 = false, reversed2 = false;
  gml_EdgeGI* e1 = sptF_FindEdge(edge1_.get(), model, reversed1);
  gml_EdgeGI* e2 = sptF_FindEdge(edge2_.get(), model, reversed2);
  if (!e1 || !e2) {
    WarnByCurve("couldn't find selected edge using GT");
    return false;
  }
  gml_CoedgeGI* c1 = gml_GetCoedgeInFace(e1, face);
  gml_CoedgeGI* c2 = gml_GetCoedgeInFace(e2, face);
  if (!c1 || !c2) {
    WarnByCurve("couldn't find correct coedge on target face");
    return false;
  }
  double u1 = 0.0, u2 = 0.0;
  if (method_ == FACE_BY_CURVE_PARAMETER) {
    ftr_Param const* t1 = GetParamByName("parameter1");
    ftr_Param const* t2 = GetParamByName("parameter2");
    double v1 = t1 ? t1->value : paramEdge1_, v2 = t2 ? t2->value : paramEdge2_;
    paramEdge1_ = reversed1 ? 1.0 - v1 : v1;
    paramEdge2_ = reversed2 ? 1.0 - v2 : v2;
    if (paramEdge1_ < 0.0 || paramEdge1_ > 1.0 || paramEdge2_ < 0.0 || paramEdge2_ > 1.0) return false;
    u1 = gml_CurveParameterFromNorm(c1, paramEdge1_);
    u2 = gml_CurveParameterFromNorm(c2, paramEdge2_);
    if (!EndsApart(e1->PointAt(u1), e2->PointAt(u2))) return false;
  } else {
    if (!sptF_UpdateDot(dot1_, list) || !sptF_UpdateDot(dot2_, list)) return false;
    gsl_Matrix t = GetTargetTransform(0);
    gsl_Point q1 = sptF_ToPart(t, dot1_.ConstGet()->Point()), q2 = sptF_ToPart(t, dot2_.ConstGet()->Point());
    if (gml_PointOnCoedge(c1, q1) == 1 || gml_PointOnCoedge(c2, q2) == 1 || !EndsApart(q1, q2)) return false;
    e1->ClosestPoint(q1, &u1);
    e2->ClosestPoint(q2, &u2);
  }
  std::unique_ptr<gml_ToolGeometry> tool(gml_Construct::ShellSplit2Points(face, gsl_Matrix(), c1, c2, u1, u2));
  if (!tool || !tool->OK()) {
    if (sptF_Debugging()) pnt_debugPrint("Error: failed to create splitting shell\n");
    return false;
  }
  ok_ = SplitFaces(&face, 1, gsl_Matrix(), tool.get(), gsl_Matrix(), 0);
  return ok_;
}

// ---------------------------------------------------------------- extended face

sptF_FaceExtendedFace::sptF_FaceExtendedFace(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                             gml_BaseIGC<gml_FaceGI> const& extendFace)
    : sptF_Face(list, faces) {
  if (extendFace.Get()) surf_ = std::make_unique<geu_SurfDescriptor>(*extendFace.Get(), extendFace.Owner());
  sptF_AppendOwner(*this, sptF_PickOwner(list, extendFace.Owner(), extendFace.Get()));
  SetFeatureType(TypeExtendedFace);
}

sptF_FaceExtendedFace::sptF_FaceExtendedFace(sptF_FaceExtendedFace const& o)
    : sptF_Face(o), ok_(o.ok_), surf_(sptF_Clone(o.surf_)), uid_(o.uid_) {}

sptF_FaceExtendedFace::sptF_FaceExtendedFace(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      surf_(sptF_ReadDescriptor<geu_SurfDescriptor>(r, hSurf)),
      uid_(r.GetUid()) {}

cow_String sptF_FaceExtendedFace::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_EXTEND); }

void sptF_FaceExtendedFace::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  sptF_WriteDescriptor(w, hSurf, surf_.get());
}

bool sptF_FaceExtendedFace::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  gml_GeometricModel const* model = surf_ ? sptF_InstanceModel(*this, surf_->Owner()) : nullptr;
  gml_FaceGI const* extend = model ? surf_->FindFaceUnique(model) : nullptr;
  if (!extend || gml_IsVirtual(extend)) return false;
  gsl_Matrix me = GetDescriptorTransform(*surf_);
  ok_ = RegenerateGroups(nullptr, [&](Faces const& faces, int target) {
    GroupTool made;
    gsl_Matrix mt = GetTargetTransform(target);
    bool sameFrame = surf_->Owner() == GetTargetInstance(target) || mt == me;
    made.tool = geu_MakeShellFromExtendedFace(BoxOf(faces), extend, sameFrame ? nullptr : &mt,
                                              sameFrame ? nullptr : &me);
    if (!sameFrame) {
      made.facesTransform = mt;
      made.toolTransform = me;
    }
    return made;
  });
  return ok_;
}

// ---------------------------------------------------------------- intersecting faces

sptF_FaceIntersect::sptF_FaceIntersect(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                       int count, gml_BaseIGC<gml_FaceGI> const* cuttingFaces)
    : sptF_Face(list, faces) {
  for (int i = 0; i < count && cuttingFaces; ++i) {
    gml_BaseIGC<gml_FaceGI> const& c = cuttingFaces[i];
    if (!c.Get()) continue;
    cutting_.push_back(std::make_unique<geu_FaceDescriptor>(*c.Get(), c.Owner()));
    sptF_AppendOwner(*this, sptF_PickOwner(list, c.Owner(), c.Get()));
  }
  SetFeatureType(TypeIntersect);
}

sptF_FaceIntersect::sptF_FaceIntersect(sptF_FaceIntersect const& o) : sptF_Face(o), ok_(o.ok_), uid_(o.uid_) {
  for (auto const& d : o.cutting_) cutting_.push_back(sptF_Clone(d));
}

sptF_FaceIntersect::sptF_FaceIntersect(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())), ok_(r.ReadBool(hOk) && ReadIntact()), uid_(r.GetUid()) {
  int stored = r.ReadInt(hNumCut);
  std::vector<std::unique_ptr<geu_FaceDescriptor>> read = prtF_ReadDescriptors<geu_FaceDescriptor>(r, hCutDescriptors,
                                                                                                   listUid_);
  // The list decides: a count that claims more, or a missing entry, is a
  // damaged record and the feature reads not OK.
  if (stored < 0 || std::size_t(stored) != read.size()) ok_ = false;
  for (std::size_t i = 0; i < read.size() && int(i) < stored; ++i) {
    if (read[i]) cutting_.push_back(std::move(read[i]));
    else ok_ = false;
  }
}

cow_String sptF_FaceIntersect::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_INTERSECT); }

void sptF_FaceIntersect::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteInt(hNumCut, NumCutFaces());
  prtF_WriteDescriptors<geu_FaceDescriptor>(w, hCutDescriptors, listUid_, cutting_);
}

bool sptF_FaceIntersect::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  // Every cutting face must be found, or the whole feature fails.
  std::vector<gml_GeometricComponent*> cuts;
  for (auto const& d : cutting_) {
    gml_GeometricModel const* model = sptF_InstanceModel(*this, d->Owner());
    gml_FaceGI* f = model ? d->FindFaceUnique(model) : nullptr;
    if (!f) return false;
    cuts.push_back(f);
  }
  if (cuts.empty()) return false;
  std::vector<int> counts;
  std::vector<gml_GeometricComponent*> expanded =
      ModelGroups::ExpandVirtualFaces(cuts.data(), int(cuts.size()), &counts);
  // The instance transform of each expanded face: that of its cutting face.
  std::vector<gsl_Matrix> own;
  std::vector<int> owners;
  for (std::size_t i = 0; i < cutting_.size(); ++i)
    for (int k = 0; k < counts[i]; ++k) {
      own.push_back(GetDescriptorTransform(*cutting_[i]));
      owners.push_back(cutting_[i]->Owner());
    }
  std::vector<gml_FaceGI const*> tools;
  for (gml_GeometricComponent* c : expanded) tools.push_back(gml_Cast<gml_FaceGI>(c));
  ok_ = RegenerateGroups(nullptr, [&](Faces const&, int target) {
    GroupTool made;
    gsl_Matrix mt = GetTargetTransform(target);
    bool sameFrame = true;
    for (std::size_t i = 0; i < own.size(); ++i)
      if (owners[i] != GetTargetInstance(target) && !(own[i] == mt)) sameFrame = false;
    std::vector<gsl_Matrix> matrices = sameFrame ? std::vector<gsl_Matrix>(own.size()) : own;
    made.tool = gml_Construct::ShellFromFaces(int(tools.size()), tools.data(), matrices.data());
    if (made.tool && !made.tool->OK()) {
      NoShellToStderr();
      made.tool.reset();
    }
    if (!sameFrame) made.facesTransform = mt;
    return made;
  });
  return ok_;
}

// ---------------------------------------------------------------- datum plane

sptF_FacePlnDtmPlane::sptF_FacePlnDtmPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                           dtmF_Plane const& datumPlane)
    : sptF_Face(list, faces), plane_(datumPlane) {
  sptF_AppendOwner(*this, sptF_DatumParent(plane_));
  SetFeatureType(TypeDatumPlane);
}

sptF_FacePlnDtmPlane::sptF_FacePlnDtmPlane(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      plane_(cls_ReadVisitor(r, hPlane)),
      uid_(r.GetUid()) {}

cow_String sptF_FacePlnDtmPlane::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_FACE_DATUM_PLANE);
}

void sptF_FacePlnDtmPlane::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  plane_.DBWrite(cls_WriteVisitor(w, hPlane));
}

bool sptF_FacePlnDtmPlane::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (!plane_.Regenerate(list)) return false;
  gsl_Point p = plane_.Plane().PointOn();
  gsl_Vector d = plane_.Plane().Direction();
  double length = d.Length();
  gsl_Vector n = length == 0.0 ? gsl_Vector() : gsl_Vector(d.x() / length, d.y() / length, d.z() / length);
  ok_ = RegenerateGroups(nullptr, [&](Faces const& faces, int target) {
    GroupTool made;
    gsl_Matrix t = GetTargetTransform(target);
    made.tool = geu_MakeInfPlanarShellPointNormal(BoxOf(faces), t, p, n);
    made.facesTransform = t;
    return made;
  });
  return ok_;
}

// ---------------------------------------------------------------- metadata

namespace {
template <class T>
void Register(cls_ClassRegistrar& reg, char const* name) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<T>>(name, 800, sptF_Face::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
}  // namespace

void sptF_FaceByCurveMD(cls_ClassRegistrar& reg) {
  Register<sptF_FaceByCurve>(reg, "sptF_FaceByCurve");
  reg.AddAttribute(hMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hEdge1, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hEdge2, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hParam1, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hParam2, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hCurveDot1, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hCurveDot2, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void sptF_FaceByLineMD(cls_ClassRegistrar& reg) {
  Register<sptF_FaceByLine>(reg, "sptF_FaceByLine");
  reg.AddAttribute(hLineDot1, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hLineDot2, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

void sptF_FaceExtendedFaceMD(cls_ClassRegistrar& reg) {
  Register<sptF_FaceExtendedFace>(reg, "sptF_FaceExtendedFace");
  reg.AddAttribute(hSurf, cls_AttrObject, unsigned(geu_SurfDescriptor::TypeId()), cls_CollSingle);
}

void sptF_FaceIntersectMD(cls_ClassRegistrar& reg) {
  Register<sptF_FaceIntersect>(reg, "sptF_FaceIntersect");
  reg.AddAttribute(hNumCut, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hCutDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

void sptF_FacePlnDtmPlaneMD(cls_ClassRegistrar& reg) {
  Register<sptF_FacePlnDtmPlane>(reg, "sptF_FacePlnDtmPlane");
  reg.AddAttribute(hPlane, cls_AttrObject, dtmF_Plane::TypeId(), cls_CollSingle);
}
