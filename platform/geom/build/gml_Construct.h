#pragma once
// Constructions that change a geometric model in place: splits of faces and
// cells (partitions), Booleans with a tool body, and removal of wire edges.
// Each gives true on success and leaves the model unchanged on failure (the
// reason in the kernel's error state). Persistent ids carry through each
// operation's history, so descriptors taken before it still find their
// entities; component pointers taken before it are no longer valid.
#include <memory>
#include <vector>

#include <BRepTools_History.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"
#include "gml_ToolGeometry.h"

// Installs the result of a kernel operation on the model's body: the new
// body and the operation's history. False (model unchanged) for a null body.
bool gml_InstallResult(gml_GeometricModel* model, TopoDS_Shape const& body, Handle(BRepTools_History) const& history);

// Splits the model's body by the tools (faces, sheets or edges) with the
// kernel's splitter and installs the result; false, the model unchanged,
// when the splitter fails.
bool gml_SplitBody(gml_GeometricModel* model, TopoDS_Shape const& tools);
// The same, the result installed only when it has more entities of the kind
// than the body (a cut that parts no face, a point on a vertex): 1 when
// installed, 0 when the split added none (model unchanged), -1 when the
// splitter failed.
int gml_SplitBodyAdding(gml_GeometricModel* model, TopoDS_Shape const& tools, TopAbs_ShapeEnum kind);
// The same made into a new model, `model` left as it is: the new model when
// the split added entities of the kind, else null; `added` as above.
std::unique_ptr<gml_GeometricModel> gml_SplitBodyAddingOf(gml_GeometricModel const& model, TopoDS_Shape const& tools,
                                                          TopAbs_ShapeEnum kind, int& added);

// The same for faces split by edges lying on them (`tools`, the cut of a
// face partition; kind faces). Where the faces and those beside them are
// planar with straight edges, on a body of solids with no tolerant entity
// that the tools cannot meet elsewhere, the kernel's splitter runs on
// `faces` alone (the faces beside take the pieces of their split edges) or
// on them and the faces beside; on the whole body otherwise: the same
// pieces, in the same places, with the same persistent ids either way.
int gml_SplitFacesAdding(gml_GeometricModel* model, std::vector<gml_FaceGI const*> const& faces,
                         TopoDS_Shape const& tools);
std::unique_ptr<gml_GeometricModel> gml_SplitFacesAddingOf(gml_GeometricModel const& model,
                                                           std::vector<gml_FaceGI const*> const& faces,
                                                           TopoDS_Shape const& tools, int& added);

// The check before an operation on a model: clears the kernel's error state,
// then false with error 8001 when there is no model or it has no body.
bool gml_CheckModel(gml_GeometricModel const* model);

// A planar face through `origin` normal to `normal`, large enough to cut a
// box of the given size.
TopoDS_Shape gml_MakePlaneTool(gsl_Point const& origin, gsl_Vector const& normal, double size);

class gml_Split {
public:
  // Splits the faces where the tool (a face, shell or body) crosses them;
  // the cells stay whole. Empty `faces`: every face.
  static bool Face(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, TopoDS_Shape const& tool);
  static bool FaceByPlane(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, gsl_Point const& origin,
                          gsl_Vector const& normal);
  // Splits a face along the curve that runs straight in its parameters
  // between two points on it (both on its boundary, or the curve closed).
  static bool FaceBetweenPoints(gml_GeometricModel* model, gml_FaceGI* face, gsl_Point const& a, gsl_Point const& b);
  // Splits cells by the tool (only its part inside the cells cuts). Empty
  // `cells`: every cell, and the tool cuts all it meets.
  static bool Cells(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells, TopoDS_Shape const& tool);
  // The same split made into a new model (what a copy of the model split
  // in place would be), the model left as it is; null on failure.
  static std::unique_ptr<gml_GeometricModel> CellsOf(gml_GeometricModel const& model,
                                                     std::vector<gml_CellGI*> const& cells, TopoDS_Shape const& tool);
  static bool CellsByPlane(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells, gsl_Point const& origin,
                           gsl_Vector const& normal);

  // The splits of the partitions (gml_SplitTools.cpp). Each works on the
  // model of its first face or cell, whose entities the caller gives in that
  // model's frame; a tool is placed in that frame by the two transformations
  // (a tool point p goes to inverse(entitiesTransform) * toolTransform * p).
  // Persistent ids carry through the kernel's history.
  //
  // Splits n faces where the tools cross them (a tool of edges lying on a
  // face splits it along them); the cells stay whole. False, the model
  // unchanged, when a face belongs to another model or nothing was cut.
  static bool Face(std::vector<gml_ToolGeometry*> const& tools, gsl_Matrix const& toolTransform,
                   gml_FaceGI* const* faces, int n, gsl_Matrix const& facesTransform);
  // The same split made into a new model, the faces' model left as it is;
  // null when it fails or cuts nothing.
  static std::unique_ptr<gml_GeometricModel> FaceOf(std::vector<gml_ToolGeometry*> const& tools,
                                                    gsl_Matrix const& toolTransform, gml_FaceGI* const* faces, int n,
                                                    gsl_Matrix const& facesTransform);
  // Splits n solid cells by the tool (the part of it inside the cells).
  static bool SLDCells(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform, gml_CellGI* const* cells,
                       int n, gsl_Matrix const& cellsTransform);
  // The same split made into a new model, the cells' model left as it is;
  // null on failure.
  static std::unique_ptr<gml_GeometricModel> SLDCellsOf(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform,
                                                        gml_CellGI* const* cells, int n,
                                                        gsl_Matrix const& cellsTransform);
  // Splits the cell by a patch spanned by the closed chain of n coedges (a
  // filling surface through their edges).
  static bool CellCoverEdges(gml_CellGI* cell, int n, gml_CoedgeGI* const* coedges);
  // The same with the patch's boundary given as kernel edges and wires, each
  // taken with the face it lies on when `faces` gives one (null entries:
  // none); `faces` is null or as long as `entities`.
  static bool CellCoverEdges(gml_CellGI* cell, std::vector<TopoDS_Shape> const& entities,
                             gml_FaceGI* const* faces);
  // The edge splits. Each splits edges of the model of its first coedge at
  // new vertices, the faces and cells around them kept whole; false, the
  // model unchanged, when a coedge belongs to another model or no edge was
  // split (a split point at an existing vertex splits nothing).
  //
  // The n edges where the tool (placed as for the splits above) crosses them.
  static bool EdgeByShellTool(gml_ToolGeometry const& tool, gsl_Matrix const& toolTransform,
                              gml_CoedgeGI* const* coedges, int n, gsl_Matrix const& edgesTransform);
  // Each of the n edges at its normalised parameter (0 its start, 1 its
  // end, along the edge's own sense).
  static bool EdgesAtParam(gml_CoedgeGI* const* coedges, int n, double const* params);
  // The edge at its point nearest q.
  static bool EdgeAtPoint(gml_CoedgeGI* coedge, gsl_Point const& q);
};

// The components of the kind that the entity with the persistent id became
// (itself when it was not split), in index order; empty when it is gone.
std::vector<gml_GeometricComponent*> gml_GetSplitGCs(gml_GeometricModel const* model, int kind, int persistentId);
// The cell of the copy whose original component is `cell`, or null.
gml_CellGI* gml_GetNewCellFromOriginalCell(gml_GeometricModel const* copy, gml_CellGI const* cell);

// Boolean operations of a tool body on a model.
enum gml_BooleanOp { gml_Unite = 0, gml_Subtract = 1, gml_Intersect = 2 };

class gml_Construct {
public:
  static bool Boolean(TopoDS_Shape const& tool, gml_GeometricModel* model, int operation);
  // Removes every edge that bounds no face.
  static bool RemoveWireEdges(gml_GeometricModel* model);
  // Removes these wire edges; false, with the model as it was, when one of
  // them bounds a face.
  static bool RemoveWireEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges);
  // Removes these edges (kernel shapes of the model's edges).
  static bool RemoveEdges(gml_GeometricModel* model, std::vector<TopoDS_Shape> const& edges);
  // Removes the attachment geometry of the model (the entities marked as
  // attachment lines or points) and nothing else. `attachments` receives it:
  // a compound of two compounds, the lines and then the points; `count` the
  // number of entities removed. False (model unchanged) on a kernel failure.
  static bool RemoveAttachments(gml_GeometricModel* model, cax_BODY attachments, int& count);
  // A new model: `model` with attachment geometry that RemoveAttachments
  // took out joined to it again and marked as before; null on failure.
  static std::unique_ptr<gml_GeometricModel> CombineAttachments(TopoDS_Shape const& attachments,
                                                                gml_GeometricModel const& model);
  // Splits a face of a shell between two points on it (see gml_Split).
  static bool ShellSplitBetweenPoints(gml_GeometricModel* model, gml_FaceGI* face, gsl_Point const& a,
                                      gsl_Point const& b);

  // Tool constructions of the part features (gml_ToolGeometry.cpp). Each
  // gives a new tool or null and sets Success.
  static std::unique_ptr<gml_ToolGeometry> WireTwoPoints(gsl_Point const& a, gsl_Point const& b);
  // One straight edge per pair of consecutive points; `closed` joins the last to the first.
  static std::unique_ptr<gml_ToolGeometry> WireLinear(std::vector<gsl_Point> const& points, bool closed);
  // One straight edge per pair of points (points 2i and 2i + 1), each edge
  // carrying its pair's number from 0 as its "VXM_ATTRIB_LWIRE_NUM"
  // attribute. With `boolean` the edges are fused (split where they cross,
  // joined where they meet) and the pieces keep their edge's number.
  static std::unique_ptr<gml_ToolGeometry> WireSegments(std::vector<gsl_Point> const& points, bool boolean);
  // A spline through the points; zero tangents leave an end free. `closed`
  // makes it periodic. `tolerance` is the closest two points may be.
  static std::unique_ptr<gml_ToolGeometry> WireSpline(std::vector<gsl_Point> const& points,
                                                      gsl_Vector const& startTangent, gsl_Vector const& endTangent,
                                                      double tolerance, bool closed);
  // The union of two tools (wires, faces or solids), split where they meet;
  // the text attributes of both are kept on the pieces.
  static std::unique_ptr<gml_ToolGeometry> Unite(gml_ToolGeometry const& a, gml_ToolGeometry const& b);
  // An arc about `axis` through `center`, from `start`, over `angle` degrees
  // (360: a closed circle).
  static std::unique_ptr<gml_ToolGeometry> WireArcFromCenter(gsl_Point const& center, gsl_Point const& start,
                                                             gsl_Vector const& axis, double angle);
  // The profile (face, wire or edge) swept straight along `direction`.
  static std::unique_ptr<gml_ToolGeometry> Prism(TopoDS_Shape const& profile, gsl_Vector const& direction);
  // The profile revolved about the axis through `origin` by `angle` degrees.
  static std::unique_ptr<gml_ToolGeometry> Revolve(TopoDS_Shape const& profile, gsl_Point const& origin,
                                                   gsl_Vector const& axis, double angle);
  // A helix of `radius` about the axis through `center`, starting at center
  // + radius * unit(radial), turning `angle` degrees (negative: the other
  // way about the axis) and rising `pitch` along the axis per turn.
  static std::unique_ptr<gml_ToolGeometry> WireHelix(double radius, gsl_Point const& center, gsl_Vector const& radial,
                                                     gsl_Vector const& axis, double angle, double pitch);
  // The profile (a face or a wire, placed where the path starts) swept
  // along the path wire. A straight path gives a prism, drafted by the
  // options' draft angle (the profile shrinks by depth * tan(draft)) or
  // twisted about the centre of twist; any other path a pipe shell.
  static std::unique_ptr<gml_ToolGeometry> SweepAlong2(TopoDS_Shape const& profile, TopoDS_Shape const& path,
                                                       cax_SweepOptions const& options);
  // The profile given in its own plane: `point` of it goes to the start of
  // the path, its normal along the path's start tangent and its x axis
  // along `xAxis` (made normal to the tangent); then swept as SweepAlong2.
  static std::unique_ptr<gml_ToolGeometry> SweepAlong1(TopoDS_Shape const& profile, gsl_Point const& point,
                                                       TopoDS_Shape const& path, gsl_Vector const& xAxis,
                                                       cax_SweepOptions const& options);
  // The planar profile turned about `point` so that its normal (the z axis
  // of `placement`) runs along the path's tangent at the path point
  // nearest `point`.
  static std::unique_ptr<gml_ToolGeometry> Align(TopoDS_Shape const& profile, TopoDS_Shape const& path,
                                                 gsl_Point const& point, gsl_Matrix const& placement);
  // The tool and `count` - 1 copies of it, copy i turned i * angle degrees
  // about the axis through `point` and moved i * pitch * |angle| / 360
  // along it, fused into one body; `unify` merges the faces that then lie
  // on one surface.
  static std::unique_ptr<gml_ToolGeometry> RotationalPattern(gml_ToolGeometry const& tool, gsl_Vector const& axis,
                                                             gsl_Point const& point, double angle, int count,
                                                             double pitch, bool unify);
  // A loft through the section wires in order (a solid when `solid`).
  static std::unique_ptr<gml_ToolGeometry> Loft(std::vector<TopoDS_Shape> const& sections, bool solid, bool ruled);
  // The lofts of the loft features (gml_Loft.cpp). A section is a wire,
  // or its edges (a compound) in any order; each gives the tool or null.
  //
  // Through the sections in order. `tangents`, one per section or none,
  // give the direction the loft takes at each section (zero: free), with
  // its factor (`factors`, one per section; 0 or less counts as 1): the
  // loft's derivative there is the unit tangent times the factor times the
  // length of the chain of section centres. `mappings` hold one point per
  // section for each mapping curve; each point is a vertex of its section:
  // every wire starts at the first curve's vertex and between two curves
  // the sections get as many edges (longer edges split in two), so that
  // the loft joins the curves' vertices. Without tangents the sections are
  // skinned through (ruled between two sections); with them the loft is
  // made of curves interpolated through the sections with the tangents.
  static std::unique_ptr<gml_ToolGeometry> Loft(std::vector<TopoDS_Shape> const& sections,
                                                std::vector<gsl_Vector> const& tangents,
                                                std::vector<double> const& factors,
                                                std::vector<std::vector<gsl_Point>> const& mappings, bool solid);
  // The tangency at an end of a loft: condition 0 free, 1 along the end
  // section's normal (towards the loft), 2 tilted from the normal by
  // `angle` degrees towards the outward radial direction of each point (from
  // the section's centre), 3 tilted from the normal by `angle` degrees
  // towards the section's start vertex; `magnitude` is the factor (as in
  // Loft).
  struct LoftEnd {
    int condition = 0;
    double angle = 0.0;
    double magnitude = 0.0;
  };
  // Along guide paths: one path is the spine of a sweep through the
  // sections; none gives the plain loft. Several paths cannot be built:
  // null, without an error text, so that the caller reports the failure.
  static std::unique_ptr<gml_ToolGeometry> NewLoft(std::vector<TopoDS_Shape> const& sections, bool solid,
                                                   std::vector<TopoDS_Shape> const& paths, bool virtualGuides);
  // With the tangency at the first and the last section.
  static std::unique_ptr<gml_ToolGeometry> NewLoft(std::vector<TopoDS_Shape> const& sections, bool solid,
                                                   LoftEnd const& start, LoftEnd const& end);
  // One tool holding both bodies.
  static std::unique_ptr<gml_ToolGeometry> Combine(gml_ToolGeometry const& a, gml_ToolGeometry const& b);
  // The model with the edges rounded (blendType 0) or chamfered (1) by
  // `size`; null on failure.
  static std::unique_ptr<gml_GeometricModel> BlendEdges(gml_GeometricModel const& model,
                                                        std::vector<gml_EdgeGI*> const& edges, double size,
                                                        int blendType);
  // A new model: the tool applied to a copy of the model by the Boolean
  // operation (unite onto an empty model gives the tool itself). A union
  // that keeps internal boundaries leaves the faces where the tool meets the
  // model in place, each between two cells. Null on failure, the input
  // model unchanged either way.
  static std::unique_ptr<gml_GeometricModel> BooleanCopy(TopoDS_Shape const& tool, gml_GeometricModel const& model,
                                                         int operation, bool keepInternal = false);
  // A new model: the body joined to a copy of the model without a Boolean.
  static std::unique_ptr<gml_GeometricModel> CombineCopy(TopoDS_Shape const& body, gml_GeometricModel const& model);
  // Splitting tools of the face partitions (gml_SplitTools.cpp), each new
  // or null.
  // The curve on the face's surface that runs straight in its parameters
  // from a to b, carried by m.
  static std::unique_ptr<gml_ToolGeometry> ShellSplitBetweenPoints(gml_FaceGI const* face, gsl_Matrix const& m,
                                                                   gsl_Point const& a, gsl_Point const& b);
  // Edges on the face's surface that run straight in its parameters: one
  // per four values (u1, v1, u2, v2) of `params`, all in one tool carried
  // by m; null when one cannot be made.
  static std::unique_ptr<gml_ToolGeometry> PathsInParams(gml_FaceGI const* face, gsl_Matrix const& m,
                                                         std::vector<double> const& params);
  // A curve on the face from the point of coedge 1 at its edge's parameter
  // u1 to the point of coedge 2 at u2, leaving each edge at right angles
  // into the face, carried by m.
  static std::unique_ptr<gml_ToolGeometry> ShellSplit2Points(gml_FaceGI const* face, gsl_Matrix const& m,
                                                             gml_CoedgeGI const* coedge1, gml_CoedgeGI const* coedge2,
                                                             double u1, double u2);
  // A planar strip through a and b with normal n, reaching `halfWidth` to
  // either side of the chord.
  static std::unique_ptr<gml_ToolGeometry> ShellSplitPointsAndNormal(gsl_Point const& a, gsl_Point const& b,
                                                                     gsl_Vector const& n, double halfWidth);
  // The n faces, face i carried by matrices[i] (identity when null), as one
  // sheet tool. Any count is taken.
  static std::unique_ptr<gml_ToolGeometry> ShellFromFaces(int n, gml_FaceGI const* const* faces,
                                                          gsl_Matrix const* matrices);
  // The sheet spanned by the closed chain of the wires' edges, carried by
  // m: planar when they lie in one plane, else a filling surface. Null when
  // a wire is missing or the edges do not close.
  static std::unique_ptr<gml_ToolGeometry> ShellFromCoedges(std::vector<gml_ToolGeometry const*> const& wires,
                                                            gsl_Matrix const& m);
  // The n profile coedges, carried by m, swept straight along w: a sheet.
  static std::unique_ptr<gml_ToolGeometry> ShellSweepAlongVector(gml_CoedgeGI* const* coedges, int n,
                                                                 gsl_Matrix const& m, gsl_Vector const& w);
  // The n profile coedges (carried by the profile's transform) swept along
  // the path coedge (carried by its own) from its start, or from its end
  // when `fromStart` is false: a sheet.
  static std::unique_ptr<gml_ToolGeometry> ShellSweepEdges(gml_CoedgeGI* const* coedges, int n,
                                                           gsl_Matrix const& profileTransform, gml_CoedgeGI const* path,
                                                           gsl_Matrix const& pathTransform, bool fromStart);
  // Whether the last tool construction succeeded.
  static bool Success();
};

// The text attribute that marks an entity as not to be meshed.
constexpr char const* gml_NonMeshableAttribute = "non-meshable";
// Marks every edge of the tool as not to be meshed.
void gml_CreateBoolMarkNonMeshable(gml_ToolGeometry& tool);
bool gml_IsNonMeshable(gml_GeometricModel const& model, gml_GeometricComponent const* gc);

// The parameter of the coedge's edge at the normalised position t (0 its
// start, 1 its end, along the edge's own sense).
double gml_CurveParameterFromNorm(gml_CoedgeGI const* coedge, double t);
// The member edge of a virtual edge at the normalised position t along the
// chain of its members (0 the chain's start: the start of the first member
// as the chain runs), and in `local` the normalised parameter there on the
// member along its own sense. Null when the edge is not virtual.
gml_EdgeGI* gml_VirtualChildAndLocalParam(gml_EdgeGI const* edge, double t, double& local);
// The face's surface extended until it passes the box (in the frame of the
// targets, carried there from the face's frame by inverse(targets) * face;
// both null: one frame), as a sheet tool; null when it cannot be made.
std::unique_ptr<gml_ToolGeometry> geu_MakeShellFromExtendedFace(gsl_BBox const& box, gml_FaceGI const* face,
                                                                gsl_Matrix const* targets, gsl_Matrix const* faceFrame);
// A planar face through point p with normal n, large enough to cross the box
// carried by t; null for a zero normal.
std::unique_ptr<gml_ToolGeometry> geu_MakeInfPlanarShellPointNormal(gsl_BBox const& box, gsl_Matrix const& t,
                                                                    gsl_Point const& p, gsl_Vector const& n);

// Face, coedge and point evaluations of the partitions.
// True when the n faces lie on one surface (the same surface, or planes,
// cylinders, cones, spheres or tori that coincide within the tolerance).
bool gml_SameSurface(gml_FaceGI const* const* faces, int n);
// True when the two points are one point of the face's model.
bool gml_PointPointCoincide(gsl_Point const& a, gsl_Point const& b, gml_FaceGI const* face);
// True when the point, carried into the face's frame by the inverse of t,
// lies on the face's surface within ten times the model's tolerance.
bool gml_PointCloseToSurface(gsl_Point const& p, gml_FaceGI const* face, gsl_Matrix const& t);
// The coedge of the face that lies on the edge, or null.
gml_CoedgeGI* gml_GetCoedgeInFace(gml_EdgeGI const* edge, gml_FaceGI const* face);
// The coedge of the face that starts or ends at the vertex (its first in
// loop order), or null.
gml_CoedgeGI* gml_GetCoedgeAtVertex(gml_FaceGI const* face, gml_VertexGI const* vertex);
// True when two of the n points coincide within the tolerance of the
// cell's model.
bool gml_PointsCoincide(int n, gsl_Point const* points, gml_CellGI const* cell);
// Where the point lies against the solid cell: 0 inside, 1 outside, 2 on
// its boundary (within the model's tolerance).
int gml_PointInCell(gml_CellGI const* cell, gsl_Point const& p);
// The coedge of an edge that runs between the two vertices, or null.
gml_CoedgeGI* gml_CoedgeConnectingTwoVertices(gml_VertexGI const* a, gml_VertexGI const* b);
// A face that holds both vertices, or null.
gml_FaceGI* gml_FaceConnectingTwoVertices(gml_VertexGI const* a, gml_VertexGI const* b);
// The plane the n coedges lie in (a point of it and its unit normal), or,
// with `straight` true, the line they lie on (a point and its direction).
// False when they lie in no one plane.
bool gml_CalculatePlane(int n, gml_CoedgeGI* const* coedges, bool& straight, gsl_Point& point, gsl_Vector& normal);
// Where the point lies against the coedge's edge (a virtual edge: its
// members): 0 on it, 1 off it.
int gml_PointOnCoedge(gml_CoedgeGI const* coedge, gsl_Point const& p);
