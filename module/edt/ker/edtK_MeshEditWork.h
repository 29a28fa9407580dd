#pragma once
// The frame every mesh edit runs in, and the helpers that turn picks into
// index lists and back.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "brp_MeshQueryDelete.h"
#include "gme_SweepMeshOffset.h"
#include "dtu_Datum.h"
#include "edtK_Enums.h"
#include "ftr_EvaluatedRep.h"
#include "gdy_CompositeHit.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gme_Mesh;
class gml_GeometricModel;

class edtK_MeshEditWork {
public:
  using Point = std::array<double, 3>;
  explicit edtK_MeshEditWork(ftr_FeatureList* list) : list_(list) {}
  // Takes a copy of the picks; always true.
  bool SetHits(gdy_CompositeHitSet const& hits);
  gdy_CompositeHitSet const& Hits() const { return hits_; }
  ftr_FeatureList* FeatureList() const { return list_; }

  // Deletes the elements of each composite hit, one undoable step per mesh
  // key, in set order: "There is no mesh to edit." for a key without a
  // mesh (keys before it stay edited). Sets keep naming the elements that
  // remain. A step that fails leaves its key's mesh, sets and history as
  // they were.
  void DeleteElements(ftr_PrimaryObject* object, bool deleteUnreferencedNodes);
  // The deletion step on a working mesh: the elements leave the sets and
  // the mesh, with the nodes only they used when asked; the sets of the
  // rest are renumbered. On a generated mesh with `keepAssociation` the
  // query tool moves the associations; an orphan mesh rebuilds its
  // reinforcements.
  void DeleteElementsOfHit(ftr_PrimaryObject* object, gme_Mesh* mesh, gdy_CompositeHit const& elements,
                           bool deleteUnreferencedNodes, bool keepAssociation);
  // The same for elements of the key's mesh given in increasing order,
  // each once. A mesh of `removedFrom` elements (0 or more) has lost them
  // already, the others closed up: the sets, associations and
  // reinforcements follow, the nodes stay.
  void DeleteElementList(ftr_PrimaryObject* object, gme_Mesh* mesh, int key, std::vector<int> const& elements,
                         bool deleteUnreferencedNodes, bool keepAssociation, int removedFrom = -1);

  // Creates a node at the point in the key's mesh and returns its index,
  // one undoable step ("Create node"). A key without a mesh gets an empty
  // orphan mesh first; a part without geometry that gets one that way
  // becomes a mesh-only part. A label of 0 or more must be free, else
  // "Error: The given label is either invalid or it already exists." and
  // nothing changes; -2147483647 (or any negative label) takes the next one.
  int CreateNode(ftr_PrimaryObject* object, int key, double const point[3], int label);
  // Appends the node to the mesh (label rule as above) and marks the mesh.
  static int AddNode(gme_Mesh* mesh, double const point[3], int label);
  // Creates an element of the shape on the nodes of the key's mesh, one
  // undoable step ("Create element"); returns its index, negative when the
  // mesh refused it (the record still goes to the history, as one that
  // cannot undo).
  int CreateElement(ftr_PrimaryObject* object, omu_PrimEnum<gme_ElementTypeValues, 1> const& shape,
                    cow_List<int> const& nodes, int key, int label);
  // Deletes the nodes of each composite hit with the elements that use them
  // (and, when asked, the nodes only those elements used), one undoable
  // step ("Delete nodes") per key; sets keep naming what remains.
  void DeleteNodes(ftr_PrimaryObject* object, bool deleteUnreferencedNodes);
  void DeleteNodesOfHit(gme_Mesh* mesh, gdy_CompositeHit const& nodes, bool deleteUnreferencedNodes);

  // Moves the picked nodes of the first composite hit's key (and of later
  // hits of that key), one undoable step ("Edit nodes"). `values` holds one
  // point for every node or one for all; an axis whose offset flag is set
  // adds its value to the node's coordinate, else the value replaces it.
  // `placement` (null: none) carries the key's coordinates into those of
  // the values. With `project`, moved nodes go back onto the geometry that
  // hosts them; a node that cannot go back stays where it was and sets
  // `notProjected`. `count` gets the number of nodes that had a value;
  // returns the number moved.
  int EditNodes(ftr_PrimaryObject* object, gdy_CompositeHitSet const& hits, std::vector<Point> const& values,
                bool const offsetFlags[3], ftr_Transform const* placement, bool project, int& count,
                bool& notProjected, dtu_DatumCsys const* csys = nullptr);
  // A point of a placed instance in global coordinates and back (the
  // placement rigid; null or the identity: unchanged).
  static Point ToGlobal(ftr_Transform const* placement, Point const& local);
  static Point ToLocal(ftr_Transform const* placement, Point const& global);
  // The new coordinates of a node by the rule above; in dimension 2 the
  // third is 0. With a datum coordinate system (global; null: none) the
  // values are in that system's coordinates, and in dimension 2 its third
  // is 0 (90 degrees of a spherical system's polar angle).
  static Point ComputeNodeCoordinates(double const current[3], int dimension, Point const& given,
                                      bool const offsetFlags[3], ftr_Transform const* placement,
                                      dtu_DatumCsys const* csys = nullptr);
  // A point of the system's coordinates (Cartesian x, y, z; cylindrical r,
  // theta, z; spherical r, theta, phi; angles in degrees, theta about the
  // system's z axis from its x axis, phi from its z axis) in global
  // coordinates, and back.
  static Point MapLocalIntoGlobal(dtu_DatumCsys const& csys, Point const& local);
  static Point MapGlobalIntoLocal(dtu_DatumCsys const& csys, Point const& global);
  // Projects the targets of the listed nodes back onto their hosts when
  // `project` is set (progress above 500 nodes); a node that cannot be
  // projected gets its current position back. Returns the entries handled.
  int ProjectNodeCoordinates(ftr_PrimaryObject* object, int key, std::vector<int> const& nodes,
                             std::vector<Point>& coordinates, bool project, bool& notProjected) const;
  // Moves the listed nodes, one undoable step ("Edit nodes" when `edit`,
  // else "Project nodes"); false when the key has no mesh.
  bool SetNodeCoordinates(int key, std::vector<int> const& nodes, std::vector<Point> const& coordinates, bool edit);

  // Merges the nodes of each composite hit within the tolerance, one
  // undoable step ("Merge nodes") per key, after the out-of-memory test
  // hook; on a generated mesh only nodes of bottom-up regions take part and
  // the associations follow the merge.
  void MergeNodes(ftr_PrimaryObject* object, gdy_CompositeHitSet const& nodes, double tolerance,
                  bool removeDuplicateElements);
  // Merges two nodes of a key's mesh, one undoable step; on a generated
  // mesh one of them must lie in a bottom-up region.
  void MergeNodePair(ftr_PrimaryObject* object, int node1, int node2, int key, bool removeDuplicateElements);
  // Leaves a preview of the merge in the merge cache; changes nothing.
  void PreviewMergeNodes(ftr_PrimaryObject* object, gdy_CompositeHitSet const& nodes, double tolerance,
                         bool removeDuplicateElements);

  // Layers of elements offset from the picked element faces of an
  // orphan-mesh part's mesh (gme_SweepMeshOffset gives the rule), one
  // undoable step ("Offset mesh"); a shell's second side offsets along its
  // opposite normal. Nothing happens on another object, without faces, or
  // when some hit is not of element faces. With `deleteBaseElements` the
  // faces' elements go, and the nodes only they used unless nodes are
  // shared. The new elements and nodes become the mesh's newest.
  void GenerateOffsetMesh(ftr_PrimaryObject* object, gdy_CompositeHitSet const& faces, double totalThickness,
                          int numLayers, gme_OffsetType meshType, gme_OffsetOrient offsetDirection,
                          double initialOffset, bool shareNodes, bool deleteBaseElements, bool transferSurfaces,
                          bool constantThicknessCorners, bool regionFlag);

  // Maps the flat shell mesh of an orphan-mesh part onto the cylinder of
  // the radius about Z: (x, y) goes to angle x / radius and height y, one
  // undoable step ("Wrap mesh"). A class that is not of triangles or
  // quadrilaterals refuses before anything changes; another object or one
  // without a mesh changes nothing.
  void WrapMesh(ftr_PrimaryObject* object, double radius);

  // Cuts the listed quadrilaterals of the key's orphan mesh into two
  // triangles each (gme_MeshEditor::SplitQuadsIntoTris gives the cut), one
  // undoable step ("Split elements"), first-order ones before second-order
  // ones when the first picked is of first order, else the other way. The
  // sets and surfaces that held a quadrilateral (its face, its edge) hold
  // both triangles (their faces, the triangle edge on that edge); node sets
  // holding a second-order quadrilateral's four midside nodes gain its new
  // node. The quadrilaterals go; the triangles and new nodes become the
  // newest. Nothing happens for an empty list or a key without a mesh. On
  // a generated mesh the triangles and new nodes join the discrete faces
  // and cells of their quadrilateral and the new nodes go onto its host.
  void SplitElements(ftr_PrimaryObject* object, int key, std::vector<int> const& quads);

  // Replaces two adjacent triangles of one order of the key's mesh by the
  // quadrilateral gme_MeshEditor::CreateQuadToReplaceTris makes, one
  // undoable step ("Combine elements"): the element sets and surfaces that
  // held both triangles (their faces) hold it, the shared edge's midside
  // node of second-order triangles goes, and the quadrilateral becomes the
  // newest element; on a generated mesh it takes the triangles'
  // associations. "Two adjacent tri elements must be selected.\n" when the
  // two cannot be combined; nothing happens for a key without a mesh.
  void CombineElements(ftr_PrimaryObject* object, int key, int first, int second);

  // Element queries: the shape kind of an element (3 and 4 first- and
  // second-order triangles, 5 and 6 quadrilaterals; 0 for an index outside
  // the mesh), whether it is a quadrilateral, a gasket element (its class
  // name begins with "GK") or a reinforcement element of the mesh.
  static int GetElementShapeKind(gme_Mesh const& mesh, int element);
  static bool IsQuadElement(gme_Mesh const& mesh, int element);
  static bool IsGasketElement(gme_Mesh const& mesh, int element);
  static bool IsReinforcementElement(gme_Mesh const& mesh, int element);
  // An element that a preview face of a generated mesh holds (its
  // discrete face marked as a preview), and one of a tetrahedral mesh's
  // preview: a triangle on such a face. False on meshes without discrete
  // faces.
  static bool IsPreviewElement(gme_Mesh const& mesh, int element);
  static bool IsTetPreviewElement(gme_Mesh const& mesh, int element);
  // Two triangles of the mesh sharing a corner edge.
  static bool AreAdjacentTris(gme_Mesh const& mesh, int first, int second);
  // Two adjacent triangles whose shared edge lies on a geometric edge, as
  // the native-mesh query tool knows it; true for triangles that are not
  // adjacent.
  static bool CombineCrossesGeometricEdge(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh, int first,
                                          int second);

  // Places the midside nodes next to the picked corners at `parameter`
  // along their edges, one undoable step ("Adjust midside nodes") per key;
  // hits that are not of nodes change nothing.
  void AdjustMidsideNodes(gdy_CompositeHitSet const& corners, double parameter);
  // Whether a picked node is a midside node.
  bool HitsHaveMidsideNodes(gdy_CompositeHitSet const& nodes) const;
  // For each hit of nodes or element edges, a hit of the midside nodes
  // around its nodes (the edges' nodes).
  void CollectMidsideNodesAroundPivots(gdy_CompositeHitSet const& picks, gdy_CompositeHitSet& out) const;

  // Element-edge queries on an edge code (element * 32 + face * 4 + edge)
  // of the mesh. The edge's nodes are (end, end) or (end, midside, end);
  // false for a code outside the mesh's elements or their edges.
  static bool GetEdgeHitNodes(gme_Mesh const& mesh, int code, int nodes[3], int& count, int& element);
  static bool GetEdgeEndNodes(gme_Mesh const& mesh, int code, int& first, int& second);
  // The same, exchanged unless `keepOrder`.
  static bool GetOrderedEdgeEndNodes(gme_Mesh const& mesh, int code, int& first, int& second, bool keepOrder);
  // The elements whose corner edges include the edge's ends, the picked
  // element first: whether all are triangles, all quadrilaterals, only
  // triangles and quadrilaterals, of both orders, and how many.
  struct EdgeNeighbours {
    bool allTris = true, allQuads = true, onlyTrisAndQuads = true, mixedOrder = false;
    int count = 0;
    std::vector<int> elements;
  };
  static EdgeNeighbours ClassifyElementsAroundEdge(gme_Mesh const& mesh, int code);
  // Shared by exactly two triangles (of one order or not: `mixedOrder`).
  static bool IsSwappableEdge(gme_Mesh const& mesh, int code, bool& mixedOrder);
  static bool IsEdgeOfTrisOrQuads(gme_Mesh const& mesh, int code, bool& mixedOrder);
  // The two triangles on the edge run it the same way (their normals
  // disagree); false when the edge is not shared by two triangles.
  static bool SwapTrisHaveInconsistentNormals(gme_Mesh const& mesh, int code);
  // Whether the key's part takes elements of the shape (gme_ElementTypeValues):
  // its theory has a default element type for it.
  static bool HostHasElementType(ftr_FeatureList const& list, int key, int shape);
  // The element types of the faces hosting what an edit cuts or joins, as
  // the native-mesh query tool answers: the triangles of a quadrilateral's
  // split, the quadrilateral that replaces a triangle, the triangles made
  // beside an element edge split or collapsed.
  static bool QuadDiagonalHasValidTriElemType(ftr_PrimaryObject const* object, int key, int element);
  static bool HitHostHasValidQuadElemType(ftr_PrimaryObject const* object, int key, int element);
  static bool EdgeHostLacksTriElemType(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh, int code);
  // The edge lies on a geometric edge, as the native-mesh query tool knows.
  static bool EdgeNotRemovable(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh, int code);
  // A collapse that would break the association between geometry and a
  // generated mesh; false on an orphan mesh. On a generated mesh the end
  // that goes is the one lower in the order face node, coedge node,
  // vertex node (a node of no discrete vertex or coedge chain counts as a
  // face node): two vertex nodes cannot collapse, nor a coedge node into
  // a node other than its neighbour in each chain that holds it (second
  // order, which the collapse refuses there itself, answers false).
  static bool EdgeNotCollapsible(gme_Mesh const& mesh, int code);
  // The ends of a first-order edge of a generated mesh in collapse order
  // (a goes into b: exchanged when a lies higher, as above); false when
  // the collapse would break the association. True on other meshes.
  static bool NativeCollapseEnds(gme_Mesh const& mesh, int& a, int& b);
  // Whether a collapse by direction should keep the edge's first end (pick
  // order) rather than move it: on a generated mesh (`native`) the first
  // end lies on a geometric vertex, or on an edge while the second lies on
  // a face; on an orphan mesh the first end is on the rim of the mesh (a
  // node of an edge no other element shares) and the second is not.
  static bool IsCollapseSenseFlipped(ftr_PrimaryObject const* object, int key, gme_Mesh const& mesh, int code,
                                     bool native);
  // A mesh of triangles only whose every element shares the edge.
  static bool CollapseDeletesMesh(gme_Mesh const& mesh, int code);
  // The edge parameter runs from 0 at the end of the lower node index to 1
  // at the other, along the straight pieces end-midside-end of a
  // second-order edge as a fraction of their length. The pick point's
  // parameter (projected, not clamped) and its projection; false (0) for a
  // code that is not an edge of the mesh.
  static bool GetEdgeSplitParameter(gme_Mesh const& mesh, int code, Point const& pick, Point& point,
                                    double& parameter);
  static bool GetEdgePointAtParameter(gme_Mesh const& mesh, int code, double parameter, Point& point);
  // The pick's parameter below 0.01 or above 0.99.
  static bool IsSplitNearEdgeEnd(gme_Mesh const& mesh, int code, Point const& pick);

  // The edge edits on an edge code of the key's mesh, one undoable step
  // each. On a generated mesh a swap needs both triangles in one discrete
  // face (else "Failed to update association between geometry and
  // mesh.\nYour mesh may be in an invalid state."); a split needs an edge
  // inside one discrete face or along discrete coedges (the halves join
  // the faces, the new nodes go onto them and into the coedges); a
  // collapse, an edge whose association survives (below; of second order
  // not where a midside node that goes lies in a coedge chain); anything
  // else there answers "This mesh edit is not available yet.".
  // The callers' checks come first (see the queries above).
  //
  // Swap: the two triangles (u, v, p) and (v, u, q) on the edge u-v become
  // (u, q, p) and (q, v, p), keeping their labels, classes and sets; of
  // second order, the midside node of u-v moves to the middle of q-p and
  // serves it.
  void SwapDiagonal(ftr_PrimaryObject* object, int key, int code);
  // Split: a new node S (at the parameter, or the middle when `atMiddle`)
  // cuts every element on the edge a-b in two: a triangle (a, b, c) into
  // (a, S, c) and the new (S, b, c); a quadrilateral (a, b, c, d) towards
  // the nearer of c and d into (a, S, c, d) and the new triangle (S, b, c),
  // or (a, S, d) and the new (S, b, c, d). New elements follow the sets
  // and surfaces of their element, S the node sets that hold a and b. Of
  // second order (SplitSecondOrderEdge), S at the middle is the edge's
  // midside node's place.
  void SplitEdge(ftr_PrimaryObject* object, int key, int code, bool atMiddle, double parameter);
  // Collapse: the edge's first end (in pick order unless `keepOrder` is
  // false) merges into the second, which moves to the middle when
  // `average`: the triangles on the edge go, a quadrilateral (a, b, c, d)
  // on it becomes the triangle (b, c, d) with its label and sets, and
  // every other element takes the second end for the first. Of second
  // order, the edge's midside node goes, a triangle (a, b, c) that goes
  // leaves b-c's midside node to serve the edge that a-c and b-c become,
  // and every midside node of an edge at the kept end moves to the middle
  // of its corners.
  void CollapseEdge(ftr_PrimaryObject* object, int key, int code, bool keepOrder, bool average);

  // Gives the first composite hit's hexahedra, wedges and quadrilaterals
  // one stack direction from the reference top (a face code element * 8 + face when
  // `faceCode`, else an edge code, whose face is taken),
  // gme_MeshStackingTool's rule, one
  // undoable step ("Orient elements"); the mesh surfaces on turned faces
  // follow them. Nothing when the reference is not a hexahedron face, a
  // wedge triangle or a quadrilateral edge of the picks.
  void OrientElements(ftr_PrimaryObject* object, gdy_CompositeHitSet const& elements, int reference, bool faceCode);

  // What the node-edit dialog shows of the picked nodes of the first
  // composite hit's key: `count` nodes, the first one's label; its
  // coordinates (`first`), the centroid of the nodes (`centre`) and their
  // extent along each axis (`extent`, 0 for one node), in global
  // coordinates through the instance's placement, then in the system's
  // (null: none). False without picked nodes of a mesh.
  bool GetCoordSummary(gdy_CompositeHitSet const& hits, ftr_Transform const* placement, dtu_DatumCsys const* csys,
                       Point& first, Point& centre, Point& extent, int& count, int& label) const;

  // The component a node lies on, as the native-mesh query tool knows it.
  static brp_NodeGcRelation GetNodeGcRelation(ftr_PrimaryObject const* object, int key, int node);
  static void GetNodeGcRelations(ftr_PrimaryObject const* object, int key, cow_List<int> const& nodes,
                                 cow_List<brp_NodeGcRelation>& out);

  // The geometric model of the object's key; null without one.
  static gml_GeometricModel const* GetGeometricModel(ftr_PrimaryObject const* object, int key);

private:
  // Runs the edit on a working copy of each composite hit's mesh with a
  // backup under the label, one step per key in set order; "There is no
  // mesh to edit." for a key without a mesh. A failed edit leaves the
  // key's mesh, sets and history as they were.
  void EditEachHit(char const* label, std::function<void(gme_Mesh&, gdy_CompositeHit const&)> const& edit);
  // A working copy of the key's mesh for an edit of the edge (its nodes
  // into `nodes`, as GetEdgeHitNodes gives them); null without a mesh or
  // edge; "This mesh edit is not available yet." for a generated mesh
  // unless `native`.
  std::unique_ptr<gme_Mesh> OrphanEdgeMesh(int key, int code, int nodes[3], bool native) const;
  // The split of a second-order edge a-b (midside m) at S: m moves to the
  // middle of a-S and a new node to that of S-b; each element's halves
  // share a new midside node between S and the corner they both keep.
  void SplitSecondOrderEdge(ftr_PrimaryObject* object, int key, std::unique_ptr<gme_Mesh> mesh,
                            EdgeNeighbours const& around, int const nodes[3], bool atMiddle, double parameter,
                            int code);
  ftr_FeatureList* list_;
  gdy_CompositeHitSet hits_;
};

// Appends the hit's entity indices in traversal order.
void edtK_HitToIndexList(gdy_CompositeHit const* hit, cow_List<int>& indices);
// Adds each index to the hit, in order.
void edtK_IndexListToHit(cow_List<int> const& indices, gdy_CompositeHit* hit);
// `map` gets `count` entries: -1 for a removed index, else the index less
// the removed ones below it. One pass over the count.
void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count);
void edtK_BuildIndexMap(std::vector<int> const& removed, cow_List<int>& map, int count);
// The test hook of the allocation failures: "ZENTRO_OUTOFMEMORY_TESTING"
// equal to "ON" throws the out-of-memory error, else
// "ZENTRO_BADALLOC_TESTING" equal to "ON" throws std::bad_alloc.
void edtK_OutOfMemoryTestHook();
// Takes the listed nodes (kind gdy_NODE_HIT) or elements (gdy_ELEMENT_HIT)
// of a key's mesh of `count` entities out of every set and renumbers the
// set records of the rest as the removal closes up the numbering.
void edtK_RemoveFromSets(ftr_FeatureList* list, int key, int kind, std::vector<int> const& removed, int count);
