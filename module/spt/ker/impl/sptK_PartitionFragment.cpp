#include "sptK_PartitionFragment.h"

#include <vector>

#include "asoF_Transform.h"
#include "brp_GeomSeqIntObj.h"
#include "dtmK_DatumIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_PrimTuple.h"
#include "omu_ThreeNumbers.h"
#include "ftr_EvalDatum.h"
#include "cmdC_WIP.h"
#include "sptF_AutoSplitFaces.h"
#include "sptF_CellPartitions.h"
#include "sptF_EdgeChains.h"
#include "sptF_EdgePartitions.h"
#include "sptF_FacePartitions.h"
#include "ipe_IPIntObj.h"
#include "sptF_DatumLine.h"
#include "sptF_SketchPartitions.h"
#include "sptF_SplitSteps.h"
#include "sptK_Enums.h"
#include "sptK_LabelMap.h"
#include "sptK_SketchIntObj.h"
#include "sptK_SketchProjection.h"
#include "skcK_ProjectGeometry.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skc_UndoRedoStack.h"
#include "sktK_Enums.h"
#include "sktK_SketchIntObj.h"
#include "sktK_Toolset.h"
#include "bas_MdbIntObj.h"
#include "ske_Sketch.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};

constexpr char const* facesType = "FaceArray|Face|tuple";
constexpr char const* cellsType = "CellArray|Cell|tuple";
constexpr char const* edgesType = "EdgeArray|Edge|tuple";
constexpr char const* pointType = "Vertex|InterestingPoint";

constexpr omu_ArgDesc Faces(char const* keyword, char const* what) {
  return {keyword, omu_ARG_OBJECT, true, nullptr, what, facesType, "a sequence of faces or a tuple of them"};
}
constexpr omu_ArgDesc Cells() {
  return {"cells", omu_ARG_OBJECT, true, nullptr, "the cells to partition", cellsType,
          "a sequence of cells or a tuple of them"};
}
constexpr omu_ArgDesc Edges() {
  return {"edges", omu_ARG_OBJECT, true, nullptr, "the edges to partition", edgesType,
          "a sequence of edges or a tuple of them"};
}
constexpr omu_ArgDesc Entity(char const* keyword, char const* type, char const* what) {
  return {keyword, omu_ARG_OBJECT, true, nullptr, what, type};
}
constexpr omu_ArgDesc Number(char const* keyword, char const* what) {
  return {keyword, omu_ARG_FLOAT, true, nullptr, what, nullptr};
}
constexpr omu_ArgDesc End() { return {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}; }

omu_ArgDesc const shortestPathArgs[] = {Faces("faces", "the faces to partition"),
                                        Entity("point1", pointType, "the vertex where the path starts"),
                                        Entity("point2", pointType, "the vertex where the path ends"), End()};
omu_ArgDesc const curvedParamsArgs[] = {Entity("face", "Face", "the face to partition"),
                                        Entity("edge1", "Edge", "the edge of the face where the path starts"),
                                        Number("parameter1", "the normalised position along the first edge (0 to 1)"),
                                        Entity("edge2", "Edge", "the edge of the face where the path ends"),
                                        Number("parameter2", "the normalised position along the second edge (0 to 1)"),
                                        End()};
omu_ArgDesc const curvedPointsArgs[] = {Entity("face", "Face", "the face to partition"),
                                        Entity("edge1", "Edge", "the edge of the face where the path starts"),
                                        Entity("point1", pointType, "the vertex on the first edge"),
                                        Entity("edge2", "Edge", "the edge of the face where the path ends"),
                                        Entity("point2", pointType, "the vertex on the second edge"), End()};
omu_ArgDesc const extendFaceArgs[] = {Faces("faces", "the faces to partition"),
                                      Entity("extendFace", "Face", "the face whose surface is extended to cut"),
                                      End()};
omu_ArgDesc const intersectArgs[] = {Faces("faces", "the faces to partition"),
                                     Faces("cuttingFaces", "the faces that cut them"), End()};
omu_ArgDesc const datumPlaneArgs[] = {Faces("faces", "the faces to partition"),
                                      Entity("datumPlane", "DatumPlane", "the datum plane that cuts them"), End()};

omu_ArgDesc const cellPointNormalArgs[] = {
    Cells(), Entity("point", pointType, "a vertex on the cutting plane"),
    Entity("normal", "Edge|DatumAxis", "a straight edge or a datum axis along the plane's normal"), End()};
omu_ArgDesc const cellThreePointsArgs[] = {Cells(), Entity("point1", pointType, "a vertex on the cutting plane"),
                                           Entity("point2", pointType, "a second vertex on it"),
                                           Entity("point3", pointType, "a third vertex on it"), End()};
omu_ArgDesc const cellNormalToEdgeArgs[] = {Cells(), Entity("edge", "Edge", "the edge the plane is normal to"),
                                            Entity("point", pointType, "the vertex on the edge the plane passes"),
                                            End()};
omu_ArgDesc const cellDatumPlaneArgs[] = {Cells(), Entity("datumPlane", "DatumPlane", "the datum plane that cuts them"),
                                          End()};
omu_ArgDesc const cellExtendFaceArgs[] = {Cells(),
                                          Entity("extendFace", "Face", "the face whose surface is extended to cut"),
                                          End()};

omu_ArgDesc const cellPatchCornersArgs[] = {
    Entity("cell", "Cell", "the cell to partition"),
    {"cornerPoints", omu_ARG_OBJECT, true, nullptr, "3 to 5 vertices round the patch, in order",
     "VertexArray|Vertex|tuple", "a sequence of vertices or a tuple of vertices and interesting points"},
    End()};
constexpr omu_ArgDesc ProfileEdges() {
  return {"edges", omu_ARG_OBJECT, true, nullptr, "the connected edges of the profile", edgesType,
          "a sequence of edges or a tuple of them"};
}
omu_ArgDesc const cellExtrudeEdgeArgs[] = {
    Cells(), ProfileEdges(),
    Entity("line", "Edge|DatumAxis", "a straight edge or a datum axis along which the profile is extruded"),
    {"sense", omu_ARG_ENUM, false, "FORWARD", "FORWARD along the line's direction or REVERSE against it",
     "SymbolicConstant"},
    End()};
omu_ArgDesc const cellSweepEdgeArgs[] = {Cells(), ProfileEdges(),
                                         Entity("sweepPath", "Edge", "the edge along which the profile is swept"),
                                         End()};
omu_ArgDesc const cellPatchEdgesArgs[] = {
    Entity("cell", "Cell", "the cell to partition"),
    {"edges", omu_ARG_OBJECT, true, nullptr, "3 to 5 edges that close a loop round the patch", edgesType,
     "a sequence of edges or a tuple of them"},
    End()};
omu_ArgDesc const edgeParamArgs[] = {
    Edges(), Number("parameter", "the normalised position along each edge, strictly between 0 and 1"), End()};
omu_ArgDesc const edgePointArgs[] = {Entity("edge", "Edge", "the edge to partition"),
                                     Entity("point", pointType, "the point on the edge where it is split"), End()};
omu_ArgDesc const edgeDatumPlaneArgs[] = {Edges(),
                                          Entity("datumPlane", "DatumPlane", "the datum plane that cuts them"),
                                          End()};

constexpr omu_ArgDesc SketchArg() {
  return {"sketch", omu_ARG_OBJECT, true, nullptr, "the sketch whose profiles partition", "ConstrainedSketch"};
}
constexpr omu_ArgDesc UpEdge() {
  return {"sketchUpEdge", omu_ARG_OBJECT, false, nullptr,
          "a straight edge or a datum axis along which the sketch's up edge lies (default: the sketch's own axis)",
          "Edge|DatumAxis"};
}
constexpr omu_ArgDesc Orientation() {
  return {"sketchOrientation", omu_ARG_ENUM, false, "RIGHT",
          "where the up edge lies in the sketch: RIGHT, LEFT, TOP or BOTTOM", "SymbolicConstant"};
}
constexpr omu_ArgDesc SketchPlane() {
  return {"sketchPlane", omu_ARG_OBJECT, true, nullptr, "the planar face or datum plane the sketch lies on",
          "Face|DatumPlane"};
}
constexpr omu_ArgDesc PlaneSide() {
  return {"sketchPlaneSide", omu_ARG_ENUM, false, "SIDE1",
          "SIDE1: the sketch's normal along the plane's; SIDE2: against it", "SymbolicConstant"};
}
omu_ArgDesc const faceAutoArgs[] = {Entity("face", "Face", "the face to partition automatically"), End()};
// Required keywords come first (the commands are called by keyword).
omu_ArgDesc const faceSketchArgs[] = {Faces("faces", "the planar faces to partition; the sketch lies on the first"),
                                      SketchArg(), UpEdge(), Orientation(), End()};
omu_ArgDesc const faceSketchThruAllArgs[] = {Faces("faces", "the faces to partition"), SketchPlane(), SketchArg(),
                                             PlaneSide(), UpEdge(), Orientation(), End()};
omu_ArgDesc const faceSketchDistanceArgs[] = {
    Faces("faces", "the faces to partition"), SketchPlane(), SketchArg(),
    Number("distance", "how far the profiles are swept from the sketch plane, against its normal"), PlaneSide(),
    UpEdge(), Orientation(), End()};
omu_ArgDesc const faceSketchRefPointArgs[] = {
    Faces("faces", "the faces to partition"), SketchPlane(), SketchArg(),
    Entity("point", pointType, "the vertex as far as which the profiles are swept"), UpEdge(), Orientation(), End()};
omu_ArgDesc const cellSketchArgs[] = {Cells(), SketchPlane(), SketchArg(), UpEdge(), Orientation(), End()};
omu_ArgDesc const sketchTransformArgs[] = {
    SketchPlane(), PlaneSide(), UpEdge(), Orientation(),
    {"origin", omu_ARG_TUPLE, false, nullptr, "the point (X, Y, Z) where the sketch's origin is laid", nullptr},
    End()};
constexpr omu_ArgDesc ProjectionSketch() {
  return {"sketch", omu_ARG_OBJECT, true, nullptr, "the sketch to project into", "ConstrainedSketch|Sketch"};
}
constexpr omu_ArgDesc UpToFeature() {
  return {"upToFeature", omu_ARG_OBJECT, false, "None",
          "leave out what this feature or a later one made", "Feature"};
}
omu_ArgDesc const projectArgs[] = {
    ProjectionSketch(),
    {"filter", omu_ARG_ENUM, false, "ALL_EDGES", "ALL_EDGES, or COPLANAR_EDGES: only those in the sketch's plane",
     "SymbolicConstant"},
    UpToFeature(),
    {"edges", omu_ARG_OBJECT, false, "None", "the edges to project (default: every edge)", edgesType,
     "a sequence of edges or a tuple of them"},
    {"vertices", omu_ARG_OBJECT, false, "None", "the vertices to project", "VertexArray|Vertex|tuple",
     "a sequence of vertices or a tuple of them"},
    {"maxCoplanarEdgesToProject", omu_ARG_INT, false, "None", "a bound on the coplanar edges projected", nullptr},
    End()};
omu_ArgDesc const projectEdgesArgs[] = {
    ProjectionSketch(),
    {"edges", omu_ARG_OBJECT, false, "None", "the edges to project", edgesType,
     "a sequence of edges or a tuple of them"},
    {"constrainToBackground", omu_ARG_BOOL, false, "True",
     "the copies follow the edges (False: free copies of draw type 7)", nullptr},
    UpToFeature(), End()};

[[noreturn]] void Refuse(char const* key) { NEX_THROW(nex_TextException(sptK_LabelMap::Text(key))); }

// A picked entity as a component of the list's current geometry, with the
// instance it is seen in.
template <class T>
gml_BaseIGC<T> Resolve(ftr_FeatureList const& list, brp_EntitySeqIntObj::Item const& item, int hitKind) {
  cow_String const& instance = item.source->InstanceName();
  int owner = instance.IsEmpty() ? ftr_OWNER_ID : list.GetId(instance);
  auto const* source = dynamic_cast<brp_GeomSeqSource const*>(item.source.get());
  gml_GeometricModel const* model = owner > 0 ? brp_ConstGetGM(list.ConstEvaluatedRep(), owner) : nullptr;
  // A pick stands for an entity of the geometry the object holds now.
  if (!source || !model || source->Model() != model) Refuse("sptK_NotCurrent");
  T* gc = gml_Cast<T>(model->GetComponent(brp_GmlKindOf(hitKind), item.index + 1));
  if (!gc) Refuse("sptK_NotCurrent");
  return gml_BaseIGC<T>(owner, gc);
}

// The picked entities of a keyword.
template <class T>
cow_List<gml_BaseIGC<T>> Picks(ftr_FeatureList const& list, omu_Arguments& args, char const* keyword, int hitKind) {
  cow_List<gml_BaseIGC<T>> picks;
  omu_Primitive* value = args.Value(keyword);
  std::vector<brp_EntitySeqIntObj::Item> items;
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, hitKind, items)) return picks;
  for (auto const& item : items) picks.Append(Resolve<T>(list, item, hitKind));
  return picks;
}

template <class T>
gml_BaseIGC<T> OnePick(ftr_FeatureList const& list, omu_Arguments& args, char const* keyword, int hitKind) {
  cow_List<gml_BaseIGC<T>> picks = Picks<T>(list, args, keyword, hitKind);
  if (picks.Length() != 1) Refuse("sptK_NotCurrent");
  return picks[0];
}

cow_List<gml_BaseIGC<gml_FaceGI>> TargetFaces(ftr_FeatureList const& list, omu_Arguments& args) {
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = Picks<gml_FaceGI>(list, args, "faces", gdy_FACE_HIT);
  if (faces.IsEmpty()) Refuse("sptK_NoFaces");
  return faces;
}

// A point at a picked vertex, or at an interesting point of an edge; it
// follows the vertex or the edge.
gmu_Dot PointOf(ftr_FeatureList const& list, omu_Primitive const* value) {
  if (auto const* ip = dynamic_cast<ipe_IPIntObj const*>(value)) {
    gml_BaseIGC<gml_EdgeGI> e = Resolve<gml_EdgeGI>(list, ip->Edge(), gdy_EDGE_HIT);
    double t = 0.0;
    if (!ipe_EdgeParameter(*e.Get(), ip->Rule(), ip->Parameter(), t)) Refuse("sptK_PointOffEdge");
    return gmu_Dot(*e.Get(), t, e.Owner(), sptF_PickOwner(&list, e.Owner(), e.Get()));
  }
  std::vector<brp_EntitySeqIntObj::Item> items;
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, gdy_VERTEX_HIT, items) || items.size() != 1)
    Refuse("sptK_NotCurrent");
  gml_BaseIGC<gml_VertexGI> v = Resolve<gml_VertexGI>(list, items[0], gdy_VERTEX_HIT);
  return gmu_Dot(*v.Get(), v.Owner(), sptF_PickOwner(&list, v.Owner(), v.Get()));
}

gmu_Dot PointPick(ftr_FeatureList const& list, omu_Arguments& args, char const* keyword) {
  return PointOf(list, args.Value(keyword));
}

// The points of a sequence of vertices, or of a tuple of vertices and
// interesting points, in order.
std::vector<gmu_Dot> CornerPoints(ftr_FeatureList const& list, omu_Primitive const* value) {
  std::vector<gmu_Dot> dots;
  if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value)) {
    for (int i = 0; i < tuple->Length(); ++i) dots.push_back(PointOf(list, tuple->ItemAt(i)));
    return dots;
  }
  std::vector<brp_EntitySeqIntObj::Item> items;
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, gdy_VERTEX_HIT, items)) return dots;
  for (auto const& item : items) {
    gml_BaseIGC<gml_VertexGI> v = Resolve<gml_VertexGI>(list, item, gdy_VERTEX_HIT);
    dots.emplace_back(*v.Get(), v.Owner(), sptF_PickOwner(&list, v.Owner(), v.Get()));
  }
  return dots;
}

// The coedge of the face on a picked edge (the edge must bound the face).
gml_BaseIGC<gml_CoedgeGI> EdgeOfFace(ftr_FeatureList const& list, omu_Arguments& args, char const* keyword,
                                     gml_BaseIGC<gml_FaceGI> const& face) {
  gml_BaseIGC<gml_EdgeGI> e = OnePick<gml_EdgeGI>(list, args, keyword, gdy_EDGE_HIT);
  gml_CoedgeGI* c = e.Owner() == face.Owner() ? gml_GetCoedgeInFace(e.Get(), face.Get()) : nullptr;
  if (!c) Refuse("sptK_EdgeNotOnFace");
  return gml_BaseIGC<gml_CoedgeGI>(e.Owner(), c);
}

cow_List<gml_BaseIGC<gml_CellGI>> TargetCells(ftr_FeatureList const& list, omu_Arguments& args) {
  cow_List<gml_BaseIGC<gml_CellGI>> cells = Picks<gml_CellGI>(list, args, "cells", gdy_CELL_HIT);
  if (cells.IsEmpty()) Refuse("sptK_NoCells");
  return cells;
}

// The plane of a datum-plane argument as the list holds it now.
dtmF_Plane DatumPlaneArg(ftr_FeatureList const& list, omu_Arguments& args) {
  auto const* datum = args.Object<dtmK_DatumIntObj>("datumPlane");
  int instance = !datum || datum->InstanceName().IsEmpty() ? ftr_OWNER_ID : list.GetId(datum->InstanceName());
  dtu_DatumPlane const* plane = datum && instance > 0 ? dtmF_Plane::Find(list, datum->FeatureId(), instance) : nullptr;
  if (!plane) Refuse("sptK_NoDatumPlane");
  return dtmF_Plane(*plane, instance);
}

// A line along a straight edge or a datum axis (which it follows).
std::unique_ptr<gsl_StLine> LineArg(ftr_FeatureList const& list, omu_Arguments& args, char const* keyword) {
  if (auto const* axis = args.Object<dtmK_DatumIntObj>(keyword)) {
    ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep());
    auto const* d = datums ? dynamic_cast<dtu_DatumAxis const*>(datums->Find(axis->FeatureId())) : nullptr;
    if (!d) Refuse("sptK_NoLine");
    return sptF_MakeDatumLine(*d);
  }
  gml_BaseIGC<gml_EdgeGI> e = OnePick<gml_EdgeGI>(list, args, keyword, gdy_EDGE_HIT);
  if (e.Get()->CurveKind() != gml_LineCurve) Refuse("sptK_NoLine");
  return std::make_unique<gmu_StLine>(*e.Get(), sptF_PickOwner(&list, e.Owner(), e.Get()));
}

// A picked edge as its first coedge.
gml_BaseIGC<gml_CoedgeGI> AsCoedge(gml_BaseIGC<gml_EdgeGI> const& e) {
  gml_CoedgeGI* c = e.Get()->Model()->EdgeToCoedge(e.Get());
  if (!c) Refuse("sptK_NotCurrent");
  return gml_BaseIGC<gml_CoedgeGI>(e.Owner(), c);
}

cow_List<gml_BaseIGC<gml_CoedgeGI>> TargetEdges(ftr_FeatureList const& list, omu_Arguments& args) {
  cow_List<gml_BaseIGC<gml_CoedgeGI>> coedges;
  for (gml_BaseIGC<gml_EdgeGI> const& e : Picks<gml_EdgeGI>(list, args, "edges", gdy_EDGE_HIT))
    coedges.Append(AsCoedge(e));
  if (coedges.IsEmpty()) Refuse("sptK_NoEdges");
  return coedges;
}

omu_Owned Answer(bool made) { return std::make_unique<omu_PrimBoolean>(made); }

gml_BaseSketch const& SketchOf(omu_Arguments& args) {
  auto const* sketch = args.Object<sptK_SketchIntObj>("sketch");
  if (!sketch || !sketch->Sketch()) Refuse("sptK_NoSketch");
  return *sketch->Sketch();
}

std::unique_ptr<gsl_StLine> UpEdgeOf(ftr_FeatureList const& list, omu_Arguments& args) {
  return args.Has("sketchUpEdge") ? LineArg(list, args, "sketchUpEdge") : nullptr;
}

int OrientationOf(omu_Arguments& args) {
  omu_PrimEnum<sktK_OrientationEnm, 1> orientation(sktK_RIGHT);
  args.Enum(orientation, "sketchOrientation");
  return int(orientation.Value());
}

bool OtherSide(omu_Arguments& args) {
  omu_PrimEnum<sptK_SketchFlipEnm, 1> side(sptK_SIDE1);
  args.Enum(side, "sketchPlaneSide");
  return side.Value() == sptK_SIDE2;
}

// The plane of a planar face (which it follows) or of a datum plane; on
// the other side it runs against the face's or datum's normal.
std::unique_ptr<gsl_Plane> SketchPlaneArg(ftr_FeatureList const& list, omu_Arguments& args, bool otherSide) {
  if (auto const* datum = args.Object<dtmK_DatumIntObj>("sketchPlane")) {
    int instance = datum->InstanceName().IsEmpty() ? ftr_OWNER_ID : list.GetId(datum->InstanceName());
    dtu_DatumPlane const* plane = instance > 0 ? dtmF_Plane::Find(list, datum->FeatureId(), instance) : nullptr;
    if (!plane) Refuse("sptK_NoSketchPlane");
    gsl_Matrix t = asoF_GetTransform(list.ConstEvaluatedRep(), instance);
    gsl_Vector n = t.Apply(plane->Normal());
    return std::make_unique<gsl_Plane>(t.Apply(plane->Point()), otherSide ? -n : n);
  }
  gml_BaseIGC<gml_FaceGI> face = OnePick<gml_FaceGI>(list, args, "sketchPlane", gdy_FACE_HIT);
  if (!face.Get()->IsPlanar()) Refuse("sptK_NoSketchPlane");
  gsl_Point c = face.Get()->Centroid();
  gsl_Vector n = face.Get()->NormalAtPoint(c);
  return std::make_unique<gmu_Plane>(gsl_Plane(c, otherSide ? -n : n), geu_FaceDescriptor(*face.Get(), face.Owner()),
                                     sptF_PickOwner(&list, face.Owner(), face.Get()), otherSide);
}

// A sketch partition whose "sketchPlane" is a datum plane follows that
// datum (on the side given).
template <class F>
std::unique_ptr<F> OnSketchDatum(std::unique_ptr<F> feature, ftr_FeatureList const& list, omu_Arguments& args,
                                 bool otherSide) {
  if (auto const* datum = args.Object<dtmK_DatumIntObj>("sketchPlane")) {
    int instance = datum->InstanceName().IsEmpty() ? ftr_OWNER_ID : list.GetId(datum->InstanceName());
    if (dtu_DatumPlane const* plane = instance > 0 ? dtmF_Plane::Find(list, datum->FeatureId(), instance) : nullptr)
      feature->FollowDatumPlane(dtmF_Plane(*plane, instance), otherSide);
  }
  return feature;
}

// The picked edges put into one connected chain (a closed loop when
// `loop`), as the feature will order them; refused otherwise.
std::vector<gml_BaseIGC<gml_CoedgeGI>> Chain(cow_List<gml_BaseIGC<gml_CoedgeGI>> const& picks, bool loop) {
  std::vector<gml_CoedgeGI const*> order;
  for (gml_BaseIGC<gml_CoedgeGI> const& p : picks) order.push_back(p.Get());
  if (!sptF_FormEdgeChainOrLoop(int(order.size()), order.data(), loop))
    Refuse(loop ? "sptK_EdgesNoLoop" : "sptK_EdgesNoChain");
  std::vector<gml_BaseIGC<gml_CoedgeGI>> chain;
  for (gml_CoedgeGI const* c : order)
    for (gml_BaseIGC<gml_CoedgeGI> const& p : picks)
      if (p.Get() == c) {
        chain.push_back(p);
        break;
      }
  return chain;
}

// Whether the path can start a sweep of the profile at one of its ends, by
// the tests the feature applies (all in the frame of the part here).
bool PathCanStartSweep(ftr_FeatureList const& list, std::vector<gml_BaseIGC<gml_CoedgeGI>> const& profile,
                       gml_BaseIGC<gml_CoedgeGI> const& path) {
  std::vector<gml_CoedgeGI*> coedges;
  for (gml_BaseIGC<gml_CoedgeGI> const& p : profile) coedges.push_back(p.Get());
  bool straight = false;
  gsl_Point point;
  gsl_Vector normal;
  if (coedges.empty() || !gml_CalculatePlane(int(coedges.size()), coedges.data(), straight, point, normal))
    return false;
  gsl_Matrix mp = asoF_GetTransform(list.ConstEvaluatedRep(), profile[0].Owner());
  gsl_Matrix mq = asoF_GetTransform(list.ConstEvaluatedRep(), path.Owner());
  point = mp.Apply(point);
  normal = mp.Apply(normal);
  gml_CoedgeGI const* c = path.Get();
  if (straight)
    return sptF_PathRoughlyNormalToStraightProfile(c, mq, true, point, normal) ||
           sptF_PathRoughlyNormalToStraightProfile(c, mq, false, point, normal);
  bool startOn = false, endOn = false;
  sptF_PathStartFromPlane(c, mq, point, normal, startOn, endOn);
  return (startOn && sptF_PathRoughlyNormalToPlane(c, mq, true, point, normal)) ||
         (endOn && sptF_PathRoughlyNormalToPlane(c, mq, false, point, normal));
}
}  // namespace

omu_InterfaceObj::methodTable const sptK_PartitionFragment::methods[] = {
    {"PartitionFaceByShortestPath", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByShortestPath), 0,
     shortestPathArgs, "Partitions faces of one surface along the shortest path between two vertices."},
    {"PartitionFaceByCurvedPathEdgeParams", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByCurvedPathEdgeParams),
     0, curvedParamsArgs, "Partitions a face along a path that leaves two of its edges at right angles."},
    {"PartitionFaceByCurvedPathEdgePoints", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByCurvedPathEdgePoints),
     0, curvedPointsArgs, "Partitions a face along a path between vertices on two of its edges."},
    {"PartitionFaceByExtendFace", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByExtendFace), 0, extendFaceArgs,
     "Partitions faces where another face's surface, extended, crosses them."},
    {"PartitionFaceByIntersectFace", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByIntersectFace), 0,
     intersectArgs, "Partitions faces where other faces cross them."},
    {"PartitionFaceByDatumPlane", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByDatumPlane), 0, datumPlaneArgs,
     "Partitions faces where a datum plane crosses them."},
    {"PartitionCellByPlanePointNormal", OMU_METHOD(sptK_PartitionFragment, PartitionCellByPlanePointNormal), 0,
     cellPointNormalArgs, "Partitions cells by the plane through a vertex normal to a line."},
    {"PartitionCellByPlaneThreePoints", OMU_METHOD(sptK_PartitionFragment, PartitionCellByPlaneThreePoints), 0,
     cellThreePointsArgs, "Partitions cells by the plane through three vertices."},
    {"PartitionCellByPlaneNormalToEdge", OMU_METHOD(sptK_PartitionFragment, PartitionCellByPlaneNormalToEdge), 0,
     cellNormalToEdgeArgs, "Partitions cells by the plane normal to an edge through a vertex on it."},
    {"PartitionCellByDatumPlane", OMU_METHOD(sptK_PartitionFragment, PartitionCellByDatumPlane), 0,
     cellDatumPlaneArgs, "Partitions cells by a datum plane."},
    {"PartitionCellByExtendFace", OMU_METHOD(sptK_PartitionFragment, PartitionCellByExtendFace), 0,
     cellExtendFaceArgs, "Partitions cells by another face's surface, extended."},
    {"PartitionCellByPatchNCorners", OMU_METHOD(sptK_PartitionFragment, PartitionCellByPatchNCorners), 0,
     cellPatchCornersArgs, "Partitions a cell by a patch spanned by 3 to 5 corner vertices."},
    {"PartitionCellByExtrudeEdge", OMU_METHOD(sptK_PartitionFragment, PartitionCellByExtrudeEdge), 0,
     cellExtrudeEdgeArgs, "Partitions cells by a chain of edges extruded along a line."},
    {"PartitionCellBySweepEdge", OMU_METHOD(sptK_PartitionFragment, PartitionCellBySweepEdge), 0,
     cellSweepEdgeArgs, "Partitions cells by a chain of edges swept along a path edge."},
    {"PartitionCellByPatchNEdges", OMU_METHOD(sptK_PartitionFragment, PartitionCellByPatchNEdges), 0,
     cellPatchEdgesArgs, "Partitions a cell by the patch that 3 to 5 edges bound."},
    {"PartitionEdgeByParam", OMU_METHOD(sptK_PartitionFragment, PartitionEdgeByParam), 0, edgeParamArgs,
     "Partitions edges at a normalised parameter along each."},
    {"PartitionEdgeByPoint", OMU_METHOD(sptK_PartitionFragment, PartitionEdgeByPoint), 0, edgePointArgs,
     "Partitions an edge at a point on it."},
    {"PartitionEdgeByDatumPlane", OMU_METHOD(sptK_PartitionFragment, PartitionEdgeByDatumPlane), 0,
     edgeDatumPlaneArgs, "Partitions edges where a datum plane crosses them."},
    {"PartitionFaceByAuto", OMU_METHOD(sptK_PartitionFragment, PartitionFaceByAuto), 0, faceAutoArgs,
     "Partitions a face into pieces of three to five corners that suit structured meshing."},
    {"PartitionFaceBySketch", OMU_METHOD(sptK_PartitionFragment, PartitionFaceBySketch), 0, faceSketchArgs,
     "Partitions planar faces by a sketch on the first of them."},
    {"PartitionFaceBySketchThruAll", OMU_METHOD(sptK_PartitionFragment, PartitionFaceBySketchThruAll), 0,
     faceSketchThruAllArgs, "Partitions faces by a sketch projected through the whole part."},
    {"PartitionFaceBySketchDistance", OMU_METHOD(sptK_PartitionFragment, PartitionFaceBySketchDistance), 0,
     faceSketchDistanceArgs, "Partitions faces by a sketch projected a distance from its plane."},
    {"PartitionFaceBySketchRefPoint", OMU_METHOD(sptK_PartitionFragment, PartitionFaceBySketchRefPoint), 0,
     faceSketchRefPointArgs, "Partitions faces by a sketch projected as far as a vertex."},
    {"PartitionCellBySketch", OMU_METHOD(sptK_PartitionFragment, PartitionCellBySketch), 0, cellSketchArgs,
     "Partitions cells by the face a closed sketch makes on its plane."},
    {"MakeSketchTransform", OMU_METHOD(sptK_PartitionFragment, MakeSketchTransform), 0, sketchTransformArgs,
     "The placement of a sketch laid on a plane of the part."},
    {"projectReferencesOntoSketch", OMU_METHOD(sptK_PartitionFragment, projectReferencesOntoSketch), 0, projectArgs,
     "Adds the part's edges to a sketch as reference geometry."},
    {"projectEdgesOntoSketch", OMU_METHOD(sptK_PartitionFragment, projectEdgesOntoSketch), 0, projectEdgesArgs,
     "Copies the part's edges into a sketch, tied to them unless asked otherwise."},
    {nullptr, nullptr}};

sptK_PartitionFragment::sptK_PartitionFragment() {
  DescribeType("sptK_PartitionFragment", methods, noMembers, noMethods, noMembers);
}

ftr_FeatureList& sptK_PartitionFragment::TargetList() const {
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!object) Refuse("sptK_NoObject");
  return object->GetFeatureList();
}

bool sptK_PartitionFragment::RegenerateAndAppend(ftr_FeatureList& list, std::unique_ptr<ftr_Feature> feature) {
  if (!list.RegenerateFeatureAndAppend(std::move(feature))) return false;
  int last = list.Ids()[list.Ids().Length() - 1];
  ftr_Feature const* made = list.ConstGet(last);
  if (made && made->HasInvalidGeometry()) {
    list.Delete(last);
    return false;
  }
  return true;
}

omu_Owned sptK_PartitionFragment::PartitionFaceByShortestPath(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  gmu_Dot point1 = PointPick(list, args, "point1");
  gmu_Dot point2 = PointPick(list, args, "point2");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_FaceByLine>(&list, faces, &point1, &point2)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByCurvedPathEdgeParams(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_FaceGI> face = OnePick<gml_FaceGI>(list, args, "face", gdy_FACE_HIT);
  gml_BaseIGC<gml_CoedgeGI> edge1 = EdgeOfFace(list, args, "edge1", face);
  gml_BaseIGC<gml_CoedgeGI> edge2 = EdgeOfFace(list, args, "edge2", face);
  double t1 = args.Real("parameter1"), t2 = args.Real("parameter2");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_FaceByCurve>(&list, face, edge1, edge2, t1, t2)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByCurvedPathEdgePoints(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_FaceGI> face = OnePick<gml_FaceGI>(list, args, "face", gdy_FACE_HIT);
  gml_BaseIGC<gml_CoedgeGI> edge1 = EdgeOfFace(list, args, "edge1", face);
  gml_BaseIGC<gml_CoedgeGI> edge2 = EdgeOfFace(list, args, "edge2", face);
  gmu_Dot point1 = PointPick(list, args, "point1");
  gmu_Dot point2 = PointPick(list, args, "point2");
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_FaceByCurve>(&list, face, edge1, edge2, &point1, &point2)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByExtendFace(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  gml_BaseIGC<gml_FaceGI> extend = OnePick<gml_FaceGI>(list, args, "extendFace", gdy_FACE_HIT);
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_FaceExtendedFace>(&list, faces, extend)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByIntersectFace(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  cow_List<gml_BaseIGC<gml_FaceGI>> cutting = Picks<gml_FaceGI>(list, args, "cuttingFaces", gdy_FACE_HIT);
  if (cutting.IsEmpty()) Refuse("sptK_NoCuttingFaces");
  std::vector<gml_BaseIGC<gml_FaceGI>> cuts;
  for (gml_BaseIGC<gml_FaceGI> const& c : cutting) cuts.push_back(c);
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_FaceIntersect>(&list, faces, int(cuts.size()), cuts.data())));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByDatumPlane(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  dtmF_Plane plane = DatumPlaneArg(list, args);
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_FacePlnDtmPlane>(&list, faces, plane)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByPlanePointNormal(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  gmu_Dot point = PointPick(list, args, "point");
  std::unique_ptr<gsl_StLine> normal = LineArg(list, args, "normal");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_CellPlnPtNormal>(&list, cells, &point, normal.get())));
}

omu_Owned sptK_PartitionFragment::PartitionCellByPlaneThreePoints(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  gmu_Dot p1 = PointPick(list, args, "point1"), p2 = PointPick(list, args, "point2"),
          p3 = PointPick(list, args, "point3");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_CellPln3Pts>(&list, cells, &p1, &p2, &p3)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByPlaneNormalToEdge(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  gml_BaseIGC<gml_CoedgeGI> edge = AsCoedge(OnePick<gml_EdgeGI>(list, args, "edge", gdy_EDGE_HIT));
  gmu_Dot point = PointPick(list, args, "point");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_CellPlnEdgePt>(&list, cells, edge, &point)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByDatumPlane(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  dtmF_Plane plane = DatumPlaneArg(list, args);
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_CellPlnDtmPlane>(&list, cells, plane)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByExtendFace(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  gml_BaseIGC<gml_FaceGI> extend = OnePick<gml_FaceGI>(list, args, "extendFace", gdy_FACE_HIT);
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_CellExtendedFace>(&list, cells, extend)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByPatchNCorners(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_CellGI> cell = OnePick<gml_CellGI>(list, args, "cell", gdy_CELL_HIT);
  std::vector<gmu_Dot> dots = CornerPoints(list, args.Value("cornerPoints"));
  if (dots.size() < 3 || dots.size() > 5) Refuse("sptK_PatchPoints");
  std::vector<gsl_Dot const*> points;
  for (gmu_Dot const& d : dots) points.push_back(&d);
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_CellPatchNPts>(&list, cell, int(points.size()), points.data())));
}

omu_Owned sptK_PartitionFragment::PartitionCellByExtrudeEdge(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  std::vector<gml_BaseIGC<gml_CoedgeGI>> profile = Chain(TargetEdges(list, args), false);
  std::unique_ptr<gsl_StLine> line = LineArg(list, args, "line");
  omu_PrimEnum<sptK_ForwardSenseEnm, 1> sense(sptK_FORWARD);
  args.Enum(sense, "sense");
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_CellSweepEdges>(&list, cells, int(profile.size()), profile.data(),
                                                                      line.get(), sense.Value() == sptK_FORWARD)));
}

omu_Owned sptK_PartitionFragment::PartitionCellBySweepEdge(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  std::vector<gml_BaseIGC<gml_CoedgeGI>> profile = Chain(TargetEdges(list, args), false);
  gml_BaseIGC<gml_CoedgeGI> path = AsCoedge(OnePick<gml_EdgeGI>(list, args, "sweepPath", gdy_EDGE_HIT));
  if (gml_IsVirtual(path.Get()->Edge()) || !PathCanStartSweep(list, profile, path)) Refuse("sptK_SweepPath");
  return Answer(RegenerateAndAppend(
      list, std::make_unique<sptF_CellSweepEdges>(&list, cells, int(profile.size()), profile.data(), path)));
}

omu_Owned sptK_PartitionFragment::PartitionCellByPatchNEdges(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_CellGI> cell = OnePick<gml_CellGI>(list, args, "cell", gdy_CELL_HIT);
  cow_List<gml_BaseIGC<gml_CoedgeGI>> picks = TargetEdges(list, args);
  if (picks.Length() < 3 || picks.Length() > 5) Refuse("sptK_PatchEdges");
  std::vector<gml_BaseIGC<gml_CoedgeGI>> sides = Chain(picks, true);
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_CellPatchNEdges>(&list, cell, int(sides.size()), sides.data())));
}

omu_Owned sptK_PartitionFragment::PartitionEdgeByParam(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CoedgeGI>> edges = TargetEdges(list, args);
  return Answer(
      RegenerateAndAppend(list, std::make_unique<sptF_EdgeByParameter>(&list, edges, args.Real("parameter"))));
}

omu_Owned sptK_PartitionFragment::PartitionEdgeByPoint(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_CoedgeGI> edge = AsCoedge(OnePick<gml_EdgeGI>(list, args, "edge", gdy_EDGE_HIT));
  gmu_Dot point = PointPick(list, args, "point");
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_EdgeByPoint>(&list, edge, &point)));
}

omu_Owned sptK_PartitionFragment::PartitionEdgeByDatumPlane(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CoedgeGI>> edges = TargetEdges(list, args);
  dtmF_Plane plane = DatumPlaneArg(list, args);
  return Answer(RegenerateAndAppend(list, std::make_unique<sptF_EdgeByDatumPlane>(&list, edges, plane)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceByAuto(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  gml_BaseIGC<gml_FaceGI> face = OnePick<gml_FaceGI>(list, args, "face", gdy_FACE_HIT);
  bool made = RegenerateAndAppend(list, std::make_unique<sptF_AutoSplitFaces>(&list, &face, 1));
  auto const* feature = made ? dynamic_cast<sptF_AutoSplitFaces const*>(list.ConstGet(list.LastActiveId())) : nullptr;
  if (!feature || !feature->SplitApplied()) cmdC_GetWIP()->Warning(sptK_LabelMap::Text("sptK_FaceAuto_FaceUnchanged"));
  return Answer(made);
}

omu_Owned sptK_PartitionFragment::PartitionFaceBySketch(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  if (!faces[0].Get()->IsPlanar()) Refuse("sptK_NoSketchPlane");
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  gml_BaseSketch const& sketch = SketchOf(args);
  return Answer(RegenerateAndAppend(
      list, std::make_unique<sptF_FaceSketch>(&list, faces, up.get(), OrientationOf(args), &sketch)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceBySketchThruAll(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  bool side = OtherSide(args);
  std::unique_ptr<gsl_Plane> plane = SketchPlaneArg(list, args, side);
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  gml_BaseSketch const& sketch = SketchOf(args);
  return Answer(
      RegenerateAndAppend(list, OnSketchDatum(std::make_unique<sptF_FaceSketch>(&list, faces, plane.get(), up.get(),
                                                                                OrientationOf(args), &sketch, 0.0),
                                              list, args, side)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceBySketchDistance(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  bool side = OtherSide(args);
  std::unique_ptr<gsl_Plane> plane = SketchPlaneArg(list, args, side);
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  gml_BaseSketch const& sketch = SketchOf(args);
  return Answer(RegenerateAndAppend(
      list, OnSketchDatum(std::make_unique<sptF_FaceSketch>(&list, faces, plane.get(), up.get(), OrientationOf(args),
                                                            &sketch, args.Real("distance")),
                          list, args, side)));
}

omu_Owned sptK_PartitionFragment::PartitionFaceBySketchRefPoint(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_FaceGI>> faces = TargetFaces(list, args);
  std::unique_ptr<gsl_Plane> plane = SketchPlaneArg(list, args, false);
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  gml_BaseSketch const& sketch = SketchOf(args);
  gmu_Dot point = PointPick(list, args, "point");
  return Answer(
      RegenerateAndAppend(list, OnSketchDatum(std::make_unique<sptF_FaceSketch>(&list, faces, plane.get(), up.get(),
                                                                                OrientationOf(args), &sketch, &point),
                                              list, args, false)));
}

omu_Owned sptK_PartitionFragment::PartitionCellBySketch(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  cow_List<gml_BaseIGC<gml_CellGI>> cells = TargetCells(list, args);
  std::unique_ptr<gsl_Plane> plane = SketchPlaneArg(list, args, false);
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  gml_BaseSketch const& sketch = SketchOf(args);
  return Answer(RegenerateAndAppend(
      list, OnSketchDatum(
                std::make_unique<sptF_CellSketch>(&list, cells, plane.get(), up.get(), OrientationOf(args), &sketch),
                list, args, false)));
}

omu_Owned sptK_PartitionFragment::MakeSketchTransform(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  std::unique_ptr<gsl_Plane> plane = SketchPlaneArg(list, args, OtherSide(args));
  gsl_Vector n = plane->Direction().Normalized();
  if (args.Has("origin")) {
    omu_PrimTuple origin = args.Sequence("origin");
    double xyz[3] = {0, 0, 0};
    if (!omu_ReadThreeNumbers(&origin, xyz)) Refuse("sptK_BadOrigin");
    gsl_Point o(xyz[0], xyz[1], xyz[2]);
    plane->Set(o - n * (o - plane->PointOn()).Dot(n), plane->Direction());
  }
  std::unique_ptr<gsl_StLine> up = UpEdgeOf(list, args);
  if (!up) {
    // Without an up edge, the model axis furthest from the normal.
    gsl_Vector axis = std::fabs(n.x()) < 0.9 ? gsl_Vector(1, 0, 0) : gsl_Vector(0, 1, 0);
    up = std::make_unique<gsl_StLine>(plane->PointOn(), axis);
  }
  skm_Matrix m;
  if (!sktF_MakeTransform(*plane, *up, gml_SketchOrientation(OrientationOf(args)), m)) Refuse("sptK_NoSketchPlane");
  auto rows = std::make_unique<omu_PrimTuple>();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) rows->Put(m.Value(r, c));
  return rows;
}

namespace {
// The feature id below which projected entities must have been made (0:
// no bound).
unsigned FeatureLimit(omu_Arguments& args) {
  auto const* feature = args.Object<bas_FeatureIntObj>("upToFeature");
  return feature && feature->Id() > 0 ? unsigned(feature->Id()) : 0u;
}

// Projects the picked edges and the vertices of a reference projection (or,
// with neither, the whole
// geometry) into the sketch through the sketcher session, which then shows
// the sketch again at once.
void ProjectIntoSketch(sktK_SketchIntObj const& object, ftr_FeatureList const& list, omu_Arguments& args,
                       sktK_Toolset::sktK_ProjectTypeEnm kind, sktK_ProjectionFilterEnm filter) {
  std::vector<gml_BaseIGC<gml_CoedgeGI>> e;
  for (gml_BaseIGC<gml_EdgeGI> const& edge : Picks<gml_EdgeGI>(list, args, "edges", gdy_EDGE_HIT))
    e.push_back(AsCoedge(edge));
  std::vector<gml_BaseIGC<gml_VertexGI>> v;
  if (kind == sktK_Toolset::PROJECT_REFERENCES)
    for (gml_BaseIGC<gml_VertexGI> const& vertex : Picks<gml_VertexGI>(list, args, "vertices", gdy_VERTEX_HIT))
      v.push_back(vertex);
  unsigned const limit = FeatureLimit(args);
  ske_Sketch& sketch = object.GetSketch(bas_Basis::Changing());
  sktK_Toolset* session = sktK_GetToolset();
  session->ProjectGeometry(&sketch, &list, kind, filter, limit, int(e.size()), e.empty() ? nullptr : e.data(),
                           int(v.size()), v.empty() ? nullptr : v.data());
  session->LoadSketchPDO(sktK_DO_REFRESH);
}

// The same into a constrained sketch: one undo state first, the sketch's
// display loaded again after.
void ProjectIntoConstrainedSketch(skcK_SketchIntObj const& object, ftr_FeatureList const& list, omu_Arguments& args,
                                  skcK_ProjectGeometry::skcK_ProjectTypeEnm kind, sktK_ProjectionFilterEnm filter,
                                  int maxCoplanarEdges) {
  std::vector<gml_BaseIGC<gml_CoedgeGI>> e;
  for (gml_BaseIGC<gml_EdgeGI> const& edge : Picks<gml_EdgeGI>(list, args, "edges", gdy_EDGE_HIT))
    e.push_back(AsCoedge(edge));
  std::vector<gml_BaseIGC<gml_VertexGI>> v;
  if (kind == skcK_ProjectGeometry::PROJECT_REFERENCE)
    for (gml_BaseIGC<gml_VertexGI> const& vertex : Picks<gml_VertexGI>(list, args, "vertices", gdy_VERTEX_HIT))
      v.push_back(vertex);
  skc_Sketch& sketch = object.GetSketch(bas_Basis::Changing());
  omi_Singleton<skc_UndoRedoStack>::Instance()->AddUndoState(&sketch);
  skcK_ProjectGeometry const projection(&sketch, &list, kind, skcK_ProjectionFilterEnm(int(filter)),
                                        FeatureLimit(args), maxCoplanarEdges, int(e.size()),
                                        e.empty() ? nullptr : e.data(), int(v.size()), v.empty() ? nullptr : v.data());
  skcK_GetToolset()->LoadSketchPDO(skcK_DO_REFRESH);
}
}  // namespace

omu_Owned sptK_PartitionFragment::projectEdgesOntoSketch(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  auto const* constrainedSketch = args.Object<skcK_SketchIntObj>("sketch");
  auto const* object = constrainedSketch ? nullptr : args.Object<sktK_SketchIntObj>("sketch");
  if (!object && !constrainedSketch) Refuse("sptK_NoSketch");
  if (!args.Has("edges") || Picks<gml_EdgeGI>(list, args, "edges", gdy_EDGE_HIT).IsEmpty())
    Refuse("sptK_NoProjectedEdges");
  bool const constrained = args.Flag("constrainToBackground", true);
  if (constrainedSketch) {
    ProjectIntoConstrainedSketch(*constrainedSketch, list, args,
                                 constrained ? skcK_ProjectGeometry::PROJECT_CONSTRAINED
                                             : skcK_ProjectGeometry::PROJECT_UNCONSTRAINED,
                                 sktK_ALL_EDGES, 0);
    return nullptr;
  }
  ProjectIntoSketch(*object, list, args,
                    constrained ? sktK_Toolset::PROJECT_CONSTRAINED : sktK_Toolset::PROJECT_UNCONSTRAINED,
                    sktK_ALL_EDGES);
  return nullptr;
}

omu_Owned sptK_PartitionFragment::projectReferencesOntoSketch(omu_Arguments& args) {
  ftr_FeatureList& list = TargetList();
  omu_PrimEnum<sktK_ProjectionFilterEnm, 1> kind(sktK_ALL_EDGES);
  args.Enum(kind, "filter");
  if (auto const* constrained = args.Object<skcK_SketchIntObj>("sketch")) {
    int const cap = args.Has("maxCoplanarEdgesToProject") ? args.Integer("maxCoplanarEdgesToProject") : 0;
    ProjectIntoConstrainedSketch(*constrained, list, args, skcK_ProjectGeometry::PROJECT_REFERENCE, kind.Value(),
                                 cap);
    return nullptr;
  }
  if (auto const* older = args.Object<sktK_SketchIntObj>("sketch")) {
    ProjectIntoSketch(*older, list, args, sktK_Toolset::PROJECT_REFERENCES, kind.Value());
    return nullptr;
  }
  auto const* object = args.Object<sptK_SketchIntObj>("sketch");
  if (!object || !object->Sketch()) Refuse("sptK_NoSketch");
  omu_PrimEnum<sktK_ProjectionFilterEnm, 1> filter(sktK_ALL_EDGES);
  args.Enum(filter, "filter");
  int made = sptK_ProjectEdges(*object->Sketch(), list, filter.Value() == sktK_COPLANAR_EDGES);
  if (made < 0) Refuse("sptK_NoProjection");
  return std::make_unique<omu_PrimNumber>(made);
}
