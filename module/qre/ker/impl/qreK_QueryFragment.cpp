#include "qreK_QueryFragment.h"

#include <cmath>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_HitRecordList.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gml_Measures.h"
#include "mes_SeqIntObj.h"
#include "mgt_MeshProximityEvaluator.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_ObjList.h"
#include "omu_PrimTuple.h"
#include "omu_ThreeNumbers.h"
#include "qreK_LabelMap.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "thr_ThreadSingleton.h"
#include "uti_FormatMap.h"

namespace {
[[noreturn]] void Throw(char const* key) { NEX_THROW(nex_TextException(qreK_LabelMap::LabelString(key))); }

// Region kinds of geometry values.
constexpr int vertexKind = 1000, edgeKind = 1001, faceKind = 1002, cellKind = 1003;
constexpr double defaultAccuracy = 1e-6;

gsl_Matrix Placement(ftr_EvaluatedRep const& rep, int owner) { return ftr_ToMatrix(rep.GetTransform(owner)); }

// The components (with their owners) that a geometry value stands for:
// a sequence, one entity, or a tuple or list of them.
cow_List<gml_InstanceGC> Components(ftr_PrimaryObject const& object, omu_Primitive const& value) {
  cow_List<gml_InstanceGC> out;
  omu_ObjList entities;
  omu_ObjRefs refs;
  if (auto const* seq = dynamic_cast<brp_EntitySeqIntObj const*>(&value)) {
    rgnK_GetGeomIntObjs(*seq, entities);
    for (omu_Primitive const* e : entities) refs.Add(*e);
  } else if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(&value)) {
    for (int i = 0; i < tuple->Length(); ++i) {
      omu_Primitive const* item = tuple->ItemAt(i);
      if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(item)) {
        omu_ObjList more;
        rgnK_GetGeomIntObjs(*s, more);
        for (omu_Primitive const* e : more) entities.Add(std::unique_ptr<omu_Primitive>(e->Copy()));
      } else if (item && rgnK_GeomKindOf(*item)) {
        entities.Add(std::unique_ptr<omu_Primitive>(item->Copy()));
      }
    }
    for (omu_Primitive const* e : entities) refs.Add(*e);
  } else if (rgnK_GeomKindOf(value)) {
    refs.Add(value);
  }
  gdy_HitRecordList records;
  rgnK_MakeGeomHitRecords(object, refs, records, gdy_NO_SIDE, false);
  ftr_EvaluatedRep const& rep = object.ConstGetFeatureList().ConstEvaluatedRep();
  for (gdy_HitRecord const& r : records) {
    auto const* hit = dynamic_cast<brp_HitRecord const*>(&r);
    if (!hit) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(rep, hit->InstanceId());
    if (!model) continue;
    int const n = hit->EntityNumber();
    gml_GeometricComponent* gc = nullptr;
    switch (hit->EntityType()) {
      case brp_HitRecord::brp_VERTEX: gc = model->GetVertex(n); break;
      case brp_HitRecord::brp_EDGE: gc = model->GetEdge(n); break;
      case brp_HitRecord::brp_FACE: gc = model->GetFace(n); break;
      case brp_HitRecord::brp_CELL: gc = model->GetCell(n); break;
      default: break;
    }
    if (gc) out.Append(gml_InstanceGC(hit->InstanceId(), gc));
  }
  return out;
}

// The region kind of a value: of a sequence or entity, or of the entities a
// tuple holds when they are all of one kind (0 otherwise).
int KindOf(omu_Primitive const* value) {
  if (!value) return 0;
  if (int k = rgnK_GeomKindOf(*value)) return k;
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (!tuple || tuple->Length() == 0) return 0;
  int kind = -1;
  for (int i = 0; i < tuple->Length(); ++i) {
    int const k = tuple->ItemAt(i) ? rgnK_GeomKindOf(*tuple->ItemAt(i)) : 0;
    if (kind >= 0 && k != kind) return 0;
    kind = k;
  }
  return kind;
}

// The point of a tuple of three numbers.
bool XyzOf(omu_Primitive const* value, gsl_Point& out) {
  double p[3];
  if (!omu_ReadThreeNumbers(value, p)) return false;
  out = gsl_Point(p[0], p[1], p[2]);
  return true;
}

// A point-like value in the assembly's frame: a vertex, a mesh node or a
// reference point of this object, or three numbers.
bool PointOf(ftr_PrimaryObject const& object, omu_Primitive const* value, gsl_Point& out) {
  if (!value) return false;
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  if (KindOf(value) == vertexKind) {
    cow_List<gml_InstanceGC> c = Components(object, *value);
    if (c.Length() != 1) return false;
    auto const* v = gml_Cast<gml_VertexGI>(c.ConstGet(0).GC());
    if (!v) return false;
    out = Placement(rep, c.ConstGet(0).Owner()).Apply(v->Point());
    return true;
  }
  if (auto const* node = dynamic_cast<mes_NodeIntObj const*>(value)) {
    node->Source()->CheckCurrent(node->Index());
    double p[3];
    node->Source()->PointOn(node->Index(), p);
    cow_String const& instance = node->Source()->InstanceName();
    int const owner = instance.IsEmpty() ? ftr_OWNER_ID : rgnK_InstanceIdFromName(list, instance);
    out = Placement(rep, owner).Apply(gsl_Point(p[0], p[1], p[2]));
    return true;
  }
  if (auto const* ref = dynamic_cast<brp_RefPointIntObj const*>(value)) {
    std::unique_ptr<omu_Primitive> xyz(const_cast<brp_RefPointIntObj*>(ref)->GetPointOn());
    gsl_Point p;
    if (!XyzOf(xyz.get(), p)) return false;
    int const owner = ref->InstanceName().IsEmpty() ? ftr_OWNER_ID : rgnK_InstanceIdFromName(list, ref->InstanceName());
    out = Placement(rep, owner).Apply(p);
    return true;
  }
  return XyzOf(value, out);
}

// One edge of this object (owner 0 when the value is no single edge).
gml_BaseIGC<gml_EdgeGI> EdgeOf(ftr_PrimaryObject const& object, omu_Primitive const* value) {
  if (!value || KindOf(value) != edgeKind) return {};
  cow_List<gml_InstanceGC> c = Components(object, *value);
  if (c.Length() != 1) return {};
  auto* e = gml_Cast<gml_EdgeGI>(c.ConstGet(0).GC());
  return e ? gml_BaseIGC<gml_EdgeGI>(c.ConstGet(0).Owner(), e) : gml_BaseIGC<gml_EdgeGI>();
}

// The direction of a straight edge, in the assembly's frame.
bool LineOf(ftr_PrimaryObject const& object, omu_Primitive const* value, gsl_Vector& out) {
  gml_BaseIGC<gml_EdgeGI> edge = EdgeOf(object, value);
  if (!edge.Get() || edge.Get()->CurveKind() != gml_LineCurve) return false;
  gml_Range const r = edge.Get()->ParamRange();
  gsl_Matrix const m = Placement(object.ConstGetFeatureList().ConstEvaluatedRep(), edge.Owner());
  out = m.Apply(edge.Get()->PointAt(r.high)) - m.Apply(edge.Get()->PointAt(r.low));
  return !out.IsZero();
}

// The normal of a planar face, in the assembly's frame.
bool PlaneOf(ftr_PrimaryObject const& object, omu_Primitive const* value, gsl_Vector& out) {
  if (!value || KindOf(value) != faceKind) return false;
  cow_List<gml_InstanceGC> c = Components(object, *value);
  if (c.Length() != 1) return false;
  auto const* f = gml_Cast<gml_FaceGI>(c.ConstGet(0).GC());
  if (!f || f->SurfaceKind() != gml_PlaneSurface) return false;
  out = Placement(object.ConstGetFeatureList().ConstEvaluatedRep(), c.ConstGet(0).Owner())
            .Apply(f->NormalAtPoint(f->InteriorPoint()));
  return !out.IsZero();
}

[[noreturn]] void RefuseValue(char const* keyword, char const* expected) {
  atr_String text(keyword);
  text << " must be " << expected;
  NEX_THROW(omu_ValueErrorException(text));
}

// The host's "geometryFormat", as it is set now.
cow_String Format(double v) {
  return thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("geometryFormat", uti_NumFormat()).Format(v);
}

omu_Owned Triple(double x, double y, double z) {
  auto t = std::make_unique<omu_PrimTuple>(3, '(');
  t->Put(x);
  t->Put(y);
  t->Put(z);
  return t;
}

omu_ArgDesc constexpr End() { return {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}; }
omu_ArgDesc const noArgs[] = {End()};
omu_ArgDesc const coordinatesArgs[] = {
    {"entity", omu_ARG_ANY, true, nullptr, "a vertex, mesh node, reference point or point", nullptr, nullptr,
     omu_BY_POSITION},
    End()};
omu_ArgDesc const distanceArgs[] = {
    {"entity1", omu_ARG_ANY, true, nullptr, "a point-like entity or an edge", nullptr},
    {"entity2", omu_ARG_ANY, true, nullptr, "a point-like entity or an edge", nullptr},
    {"printResults", omu_ARG_BOOL, false, "True", "whether the result is printed", nullptr}, End()};
omu_ArgDesc const angleArgs[] = {
    {"line1", omu_ARG_ANY, false, "None", "the first straight edge", nullptr},
    {"plane1", omu_ARG_ANY, false, "None", "the first planar face", nullptr},
    {"line2", omu_ARG_ANY, false, "None", "the second straight edge", nullptr},
    {"plane2", omu_ARG_ANY, false, "None", "the second planar face", nullptr},
    {"printResults", omu_ARG_BOOL, false, "True", "whether the result is printed", nullptr}, End()};
omu_ArgDesc const lengthArgs[] = {{"edges", omu_ARG_ANY, true, nullptr, "a sequence of edges", nullptr}, End()};
omu_ArgDesc const areaArgs[] = {
    {"faces", omu_ARG_ANY, false, "None", "a sequence of faces (all faces when left out)", nullptr},
    {"faceList", omu_ARG_ANY, false, "None", "a list of faces, in place of faces", nullptr},
    {"relativeAccuracy", omu_ARG_FLOAT, false, "1e-06", "the relative accuracy of the integration", nullptr},
    End()};
omu_ArgDesc const volumeArgs[] = {
    {"cells", omu_ARG_ANY, false, "None", "a sequence of cells (all cells when left out)", nullptr},
    {"relativeAccuracy", omu_ARG_FLOAT, false, "1e-06", "the relative accuracy of the integration", nullptr},
    End()};
omu_ArgDesc const perimeterArgs[] = {{"faces", omu_ARG_ANY, true, nullptr, "a sequence of faces", nullptr}, End()};
omu_ArgDesc const centroidArgs[] = {
    {"faces", omu_ARG_ANY, false, "None", "a sequence of faces", nullptr},
    {"cells", omu_ARG_ANY, false, "None", "a sequence of cells, in place of faces", nullptr},
    {"relativeAccuracy", omu_ARG_FLOAT, false, "1e-06", "the relative accuracy of the integration", nullptr},
    End()};
omu_ArgDesc const curvatureArgs[] = {
    {"edges", omu_ARG_ANY, true, nullptr, "a sequence of edges", nullptr},
    {"samplePoints", omu_ARG_INT, false, "100", "the number of intervals sampled along curved edges", nullptr},
    End()};
}  // namespace

#define QRE_METHOD(name, fn, args, what) {name, OMU_METHOD(qreK_QueryFragment, fn), 0, args, what}
omu_InterfaceObj::methodTable const qreK_QueryFragment::methods[] = {
    QRE_METHOD("getCoordinates", GetCoordinates, coordinatesArgs, "The coordinates of a point-like entity."),
    QRE_METHOD("getDistance", GetDistance, distanceArgs, "The distance between two points or edges."),
    QRE_METHOD("getAngle", GetAngle, angleArgs, "The angle in degrees between two lines or planes."),
    QRE_METHOD("getPosition", GetPosition, noArgs, "Checks that the object still exists."),
    QRE_METHOD("getLength", GetLength, lengthArgs, "The total length of edges."),
    QRE_METHOD("getArea", GetArea, areaArgs, "The total area of faces."),
    QRE_METHOD("getVolume", GetVolume, volumeArgs, "The total volume of cells."),
    QRE_METHOD("getPerimeter", GetPerimeter, perimeterArgs, "The perimeter of faces of one part or instance."),
    QRE_METHOD("getCentroid", GetCentroid, centroidArgs, "The centroid of faces or cells."),
    QRE_METHOD("getCurvature", GetCurvature, curvatureArgs, "The largest curvature of edges."),
    QRE_METHOD("queryProperties", QueryProperties, noArgs, "Checks that the object still exists."),
    QRE_METHOD("_queryMeshProximity", QueryMeshProximity, noArgs, "Reruns the cached mesh-proximity search."),
    {nullptr, nullptr}};
omu_InterfaceObj::methodTable const qreK_QueryFragment::deprecatedMethods[] = {
    QRE_METHOD("printAngle", GetAngle, angleArgs, "Deprecated since 6.6: name has been changed to getAngle"),
    {nullptr, nullptr}};
#undef QRE_METHOD

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}

qreK_QueryFragment::qreK_QueryFragment() {
  DescribeType("qreK_QueryFragment", methods, noMembers, deprecatedMethods, nullptr);
}

cow_String qreK_QueryFragment::CommandPath(cow_String const&, cow_String const&, omu_Arguments&) const {
  return cow_String();
}

bool qreK_QueryFragment::ShouldJournal(cow_String const& method) const {
  return method.Compare("PrintSurfaceAreaQuery") != 0;
}

void qreK_QueryFragment::Start() {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object_ || !PrimaryObjShortcut().HasValue()) Throw("qreK_ClientDataError");
}

double qreK_QueryDistance(gsl_Point const* point1, gsl_Point const* point2, gml_BaseIGC<gml_EdgeGI> const& edge1,
                          gml_BaseIGC<gml_EdgeGI> const& edge2, ftr_FeatureList const& list, bool print) {
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  gml_Approach seg;
  bool const hasEdge1 = edge1.Owner() != 0 && edge1.Get(), hasEdge2 = edge2.Owner() != 0 && edge2.Get();
  if (point1 && point2) {
    seg.from = *point1;
    seg.to = *point2;
  } else if (hasEdge1 && hasEdge2) {
    gml_ClosestApproach(*edge1.Get(), Placement(rep, edge1.Owner()), *edge2.Get(), Placement(rep, edge2.Owner()), seg);
  } else if (hasEdge1 && point1) {
    gml_ClosestApproach(*edge1.Get(), Placement(rep, edge1.Owner()), *point1, seg);
  }
  gsl_Vector const d = seg.to - seg.from;
  double const length = d.Length();
  atr_String first = qreK_LabelMap::LabelString("qreK_QueryDistance_Fmt1");
  first.ReplaceNonTranslated("%P1_X", Format(seg.from.x()))
      .ReplaceNonTranslated("%P1_Y", Format(seg.from.y()))
      .ReplaceNonTranslated("%P1_Z", Format(seg.from.z()))
      .ReplaceNonTranslated("%P2_X", Format(seg.to.x()))
      .ReplaceNonTranslated("%P2_Y", Format(seg.to.y()))
      .ReplaceNonTranslated("%P2_Z", Format(seg.to.z()));
  atr_String second = qreK_LabelMap::LabelString("qreK_QueryDistance_Fmt2");
  second.ReplaceNonTranslated("%DISTANCE", Format(length))
      .ReplaceNonTranslated("%DX", Format(d.x()))
      .ReplaceNonTranslated("%DY", Format(d.y()))
      .ReplaceNonTranslated("%DZ", Format(d.z()));
  if (print) {
    cmdC_GetWIP()->Verbose(first);
    cmdC_GetWIP()->Verbose(second);
  }
  return length;
}

double qreK_QueryAngle(gsl_Vector const* line1, gsl_Vector const* line2, gsl_Vector const* plane1,
                       gsl_Vector const* plane2, bool print) {
  double radians = 0.0;
  if (line1 && line2) {
    radians = line1->Angle(*line2);
  } else if (plane1 && plane2) {
    radians = plane1->Angle(*plane2);
  } else if (line1 && plane2) {
    radians = line1->Angle(*plane2);
  } else if (plane1 && line2) {
    radians = plane1->Angle(*line2);
  }
  // Lines and normals have no sense: parallel ones meet at 0, never 180.
  double const pi = 3.141592653589793;
  if (radians > 0.5 * pi) radians = pi - radians;
  double const degrees = radians * 180.0 / pi;
  if (print) cmdC_GetWIP()->Verbose(atr_Translate("The angle between the arrows is %1$f degrees", degrees));
  return degrees;
}

omu_Owned qreK_QueryFragment::GetCoordinates(omu_Arguments& args) {
  Start();
  gsl_Point p;
  if (!PointOf(*object_, args.Value("entity"), p)) return nullptr;
  return Triple(p.x(), p.y(), p.z());
}

omu_Owned qreK_QueryFragment::GetDistance(omu_Arguments& args) {
  Start();
  gsl_Point points[2];
  int numPoints = 0;
  gml_BaseIGC<gml_EdgeGI> edges[2];
  for (char const* keyword : {"entity1", "entity2"}) {
    omu_Primitive const* value = args.Value(keyword);
    gsl_Point p;
    if (PointOf(*object_, value, p)) {
      points[numPoints++] = p;
      continue;
    }
    gml_BaseIGC<gml_EdgeGI> e = EdgeOf(*object_, value);
    if (e.Owner() == 0) RefuseValue(keyword, "a point-like entity or an edge");
    (edges[0].Owner() == 0 ? edges[0] : edges[1]) = e;
  }
  bool const print = args.Flag("printResults", true);
  return std::make_unique<omu_PrimNumber>(qreK_QueryDistance(numPoints > 0 ? &points[0] : nullptr,
                                               numPoints > 1 ? &points[1] : nullptr, edges[0], edges[1],
                                               object_->ConstGetFeatureList(), print));
}

omu_Owned qreK_QueryFragment::GetAngle(omu_Arguments& args) {
  Start();
  gsl_Vector v[4];
  bool has[4] = {false, false, false, false};  // line1, line2, plane1, plane2
  for (int i = 0; i < 2; ++i) {
    char const* line = i == 0 ? "line1" : "line2";
    char const* plane = i == 0 ? "plane1" : "plane2";
    has[i] = LineOf(*object_, args.Value(line), v[i]);
    if (!has[i]) has[2 + i] = PlaneOf(*object_, args.Value(plane), v[2 + i]);
    if (!has[i] && !has[2 + i]) {
      if (args.Value(line)) RefuseValue(line, "a straight edge");
      if (args.Value(plane)) RefuseValue(plane, "a planar face");
      atr_String text(line);
      text << " must be a straight edge, or " << plane << " a planar face";
      NEX_THROW(omu_ValueErrorException(text));
    }
  }
  bool const print = args.Flag("printResults", true);
  return std::make_unique<omu_PrimNumber>(qreK_QueryAngle(has[0] ? &v[0] : nullptr, has[1] ? &v[1] : nullptr,
                                            has[2] ? &v[2] : nullptr, has[3] ? &v[3] : nullptr, print));
}

omu_Owned qreK_QueryFragment::GetPosition(omu_Arguments&) {
  Start();
  return nullptr;
}

omu_Owned qreK_QueryFragment::QueryProperties(omu_Arguments&) {
  Start();
  return nullptr;
}

namespace {
using Measured = std::vector<gml_GeometricComponent const*>;

// Every face (gml_FaceKind) or cell of every model the object shows.
Measured AllOfKind(ftr_PrimaryObject const& object, int kind) {
  Measured all;
  ftr_EvaluatedRep const& rep = object.ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
    if (!model) continue;
    int const n = kind == gml_FaceKind ? model->NumberOfFaces() : model->NumberOfCells();
    for (int i = 1; i <= n; ++i)
      all.push_back(kind == gml_FaceKind ? static_cast<gml_GeometricComponent const*>(model->GetFace(i))
                                         : model->GetCell(i));
  }
  return all;
}

Measured Listed(cow_List<gml_InstanceGC> const& c) {
  Measured all;
  for (int i = 0; i < c.Length(); ++i) all.push_back(c.ConstGet(i).GC());
  return all;
}

// The summed measures, in order; a negative one (a cell whose faces point
// inwards) refuses the whole sum when `refuseNegative`.
double SumOfMeasures(Measured const& all, double accuracy, bool refuseNegative) {
  double sum = 0.0;
  for (gml_GeometricComponent const* gc : all) {
    double measure = 0.0;
    gsl_Point centroid;
    gml_MassProperties(*gc, accuracy, measure, centroid);
    if (refuseNegative && measure < 0.0)
      NEX_THROW(nex_TextException(atr_Translate("A cell's volume is negative. This could be due to invalid face normals")));
    sum += measure;
  }
  return sum;
}
}  // namespace

omu_Owned qreK_QueryFragment::GetLength(omu_Arguments& args) {
  Start();
  omu_Primitive const* edges = args.Value("edges");
  if (KindOf(edges) != edgeKind) Throw("qreK_QueryLength_NotEdgeErr");
  Measured const all = Listed(Components(*object_, *edges));
  if (all.empty()) Throw("qreK_EmptySeqErr");
  return std::make_unique<omu_PrimNumber>(SumOfMeasures(all, defaultAccuracy, false));
}

omu_Owned qreK_QueryFragment::GetArea(omu_Arguments& args) {
  Start();
  double const accuracy = args.Real("relativeAccuracy", defaultAccuracy);
  omu_Primitive const* faces = args.Value("faces");
  omu_Primitive const* faceList = args.Value("faceList");
  Measured all;
  if (faceList && !faces) {
    auto const* list = dynamic_cast<omu_PrimTuple const*>(faceList);
    if (KindOf(faceList) != faceKind && !(list && list->Length() == 0)) Throw("qreK_QueryArea_NotFaceErr");
    all = Listed(Components(*object_, *faceList));
  } else if (!faces) {
    all = AllOfKind(*object_, gml_FaceKind);
  } else {
    if (KindOf(faces) != faceKind) Throw("qreK_QueryArea_NotFaceErr");
    all = Listed(Components(*object_, *faces));
    if (all.empty()) Throw("qreK_EmptySeqErr");
  }
  return std::make_unique<omu_PrimNumber>(SumOfMeasures(all, accuracy, false));
}

omu_Owned qreK_QueryFragment::GetVolume(omu_Arguments& args) {
  Start();
  double const accuracy = args.Real("relativeAccuracy", defaultAccuracy);
  omu_Primitive const* cells = args.Value("cells");
  Measured all;
  if (!cells) {
    all = AllOfKind(*object_, gml_CellKind);
  } else {
    if (KindOf(cells) != cellKind) Throw("qreK_QueryVol_NotCellErr");
    all = Listed(Components(*object_, *cells));
    if (all.empty()) Throw("qreK_EmptySeqErr");
  }
  return std::make_unique<omu_PrimNumber>(SumOfMeasures(all, accuracy, true));
}

omu_Owned qreK_QueryFragment::GetPerimeter(omu_Arguments& args) {
  Start();
  omu_Primitive const* faces = args.Value("faces");
  cow_List<gml_InstanceGC> c;
  if (KindOf(faces) == faceKind) c = Components(*object_, *faces);
  if (c.Length() == 0) Throw("qreK_EmptySeqErr");
  int const owner = c.ConstGet(0).Owner();
  gml_GeometricModel* model = c.ConstGet(0).GC()->Model();
  omi_BlkBitVect edges;
  gml_TopologyQuery query(model);
  for (int i = 0; i < c.Length(); ++i) {
    if (c.ConstGet(i).Owner() != owner) Throw("qreK_EmptySeqErr");
    for (gml_EdgeGI* e : query.FaceEdges(static_cast<gml_FaceGI const*>(c.ConstGet(i).GC()))) {
      uint32_t const bit = uint32_t(e->GetGCIndex());
      edges.Set(bit, !edges.Test(bit));
    }
  }
  double sum = 0.0;
  for (omi_BlkBitVect::Trav t(edges); t.More(); t.Next()) {
    gml_EdgeGI const* e = model->GetEdge(int(t.Current()));
    if (e) sum += e->Length();
  }
  return std::make_unique<omu_PrimNumber>(sum);
}

omu_Owned qreK_QueryFragment::GetCentroid(omu_Arguments& args) {
  Start();
  omu_Primitive const* faces = args.Value("faces");
  omu_Primitive const* cells = args.Value("cells");
  double const accuracy = args.Real("relativeAccuracy", defaultAccuracy);
  cow_List<gml_InstanceGC> c;
  if (faces) {
    int const kind = KindOf(faces);
    if (kind == cellKind) Throw("qreK_NonFacesInSeqErr");
    if (kind == faceKind) c = Components(*object_, *faces);
  } else if (cells) {
    int const kind = KindOf(cells);
    if (kind == faceKind) Throw("qreK_NonCellsInSeqErr");
    if (kind == cellKind) c = Components(*object_, *cells);
  }
  if (c.Length() == 0) Throw("qreK_EmptySeqErr");
  ftr_EvaluatedRep const& rep = object_->ConstGetFeatureList().ConstEvaluatedRep();
  double sx = 0.0, sy = 0.0, sz = 0.0, total = 0.0;
  for (int i = 0; i < c.Length(); ++i) {
    double measure = 0.0;
    gsl_Point centroid;
    gml_MassProperties(*c.ConstGet(i).GC(), accuracy, measure, centroid);
    gsl_Point const p = Placement(rep, c.ConstGet(i).Owner()).Apply(centroid);
    sx += p.x() * measure;
    sy += p.y() * measure;
    sz += p.z() * measure;
    total += measure;
  }
  if (total == 0.0) Throw("qreK_QueryCen_NoSelectErr");
  return Triple(double(float(sx / total)), double(float(sy / total)), double(float(sz / total)));
}

omu_Owned qreK_QueryFragment::GetCurvature(omu_Arguments& args) {
  Start();
  omu_Primitive const* edges = args.Value("edges");
  int const samples = args.Integer("samplePoints", 100);
  if (KindOf(edges) != edgeKind) Throw("qreK_QueryCurv_NotEdgErr");
  cow_List<gml_InstanceGC> c = Components(*object_, *edges);
  if (c.Length() == 0) Throw("qreK_EmptySeqErr");
  double result = 0.0;
  for (int i = 0; i < c.Length(); ++i) {
    auto const* e = gml_Cast<gml_EdgeGI>(c.ConstGet(i).GC());
    if (!e) continue;
    int const kind = e->CurveKind();
    gml_Range const r = e->ParamRange();
    double edgeMax = 0.0;
    if (kind == gml_NoCurve || kind == gml_LineCurve) continue;
    if (gml_EllipseRatio(*e) == 1.0) {
      // A circle: one value holds along the whole edge.
      edgeMax = gml_CurvatureAt(*e, r.low);
    } else if (samples == 0) {
      // One sample, at the start of the range.
      edgeMax = gml_CurvatureAt(*e, r.low);
    } else {
      for (int s = 0; s <= samples; ++s)
        edgeMax = std::max(edgeMax, gml_CurvatureAt(*e, r.low + (double(s) / samples) * (r.high - r.low)));
    }
    result = std::max(result, edgeMax);
  }
  return std::make_unique<omu_PrimNumber>(result);
}

omu_Owned qreK_QueryFragment::QueryMeshProximity(omu_Arguments&) {
  // Reruns the last gaps-and-intersections search; without an evaluator, or
  // with one whose meshes have changed since, nothing happens.
  mgt_MeshProximityEvaluator* evaluator = omi_Singleton<mgt_MeshProximityCache>::Instance()->GetEvaluator();
  if (evaluator && !evaluator->IsStale()) evaluator->SetEdgesAtProximity();
  return nullptr;
}
