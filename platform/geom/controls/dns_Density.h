#pragma once
// Seed densities of edges: the number of elements along an edge and where
// its seeds sit. A density is an attribute on the edge; every coedge of the
// edge reads the same one. Seeds are counted from the density's first
// element vertex (the edge's start vertex unless set otherwise), element
// count plus one of them, ends included.
#include <memory>
#include <vector>

#include "att_Attrib.h"
#include "gsl_Geometry.h"

class gml_EdgeArcLengths;
class gml_EdgeGI;
class gml_CellGI;
class gml_CoedgeGI;
class gml_FaceGI;
class gml_GeometricComponent;
class gml_GeometricModel;
class gml_SubdividedModel;
class gml_VertexGI;

// Attribute type of edge densities on an edge's chain.
constexpr int dns_AttribType = (825 << 16) | 1;

// How seed propagation may change an edge's count: a free target, a
// minimum, or exactly the user's count.
enum cax_SeedStatus { cax_SS_Free = 1, cax_SS_Minimum = 2, cax_SS_Exact = 3 };

// Who made an edge's seeds: the user, or the mesher while it fitted a
// chain of edges to a count (such seeds it may change again).
// Seeds the mesh generator made (defaults, counts fixed by an existing
// mesh) are its own: it deletes them once meshing is over.
enum dns_SeedCreator { dns_SC_User = 0, dns_SC_Mesher = 1, dns_SC_System = 2 };

class dns_EdgeDensity : public att_Attrib {
public:
  explicit dns_EdgeDensity(gml_EdgeGI const* edge, dns_SeedCreator creator = dns_SC_User);
  int AttribType() const override { return dns_AttribType; }

  gml_EdgeGI const* Edge() const { return edge_; }
  // The count the seeds are placed for (the propagated count once seed
  // propagation has run) and the user's own count.
  int IntproNumElem() const { return numElem_; }
  int NumElem() const { return userNumElem_; }
  dns_SeedCreator SeedCreator() const { return creator_; }
  void SetSeedCreator(dns_SeedCreator c) { creator_ = c; }
  // The user's element count and size (size 0 when the count was given).
  int NumUserElems() const { return userNumElem_; }
  double UserElemSize() const { return userSize_; }
  // Uniform seeds of the user's count n (at least 1).
  void SetNumUserElems(int n);
  cax_SeedStatus EDStatus() const { return status_; }
  void SetEDStatus(cax_SeedStatus s) { status_ = s; }
  // The fewest elements the count rule gave a default seed by the edge's
  // turning, or a curvature seed by its chords, when it made it (0: none);
  // the user's counts clear it.
  int TurnFloor() const { return turnFloor_; }
  void SetTurnFloor(int n) { turnFloor_ = n; }
  bool InConflict() const { return inConflict_; }
  void SetInConflict(bool c) { inConflict_ = c; }
  // Uniform seeds for a propagated count; the user's count stays.
  void SetIntproNumElem(int n);
  // Propagated seeds at normalised arc lengths (0 and 1 included,
  // increasing) counted from the first element vertex; the user's count
  // stays.
  void SetIntproSeedFractions(std::vector<double> const& fractions);
  // The seeds of the user's count again.
  void InitIntproSeeds();
  // Seed parameters on the edge, from FirstElemVertex, element count plus one.
  std::vector<double> const& GetIntproSeedParams() const { return params_; }
  // Seed positions, in the same order.
  std::vector<gsl_Point> GetIntproSeedPosns() const;
  // Seeds at the positions (n + 1 of them, projected onto the edge) for a
  // propagated count of n, counted from the edge's end nearer the first;
  // false, and the seeds as they were, when the counts disagree.
  bool SetIntproSeedPosns(std::vector<gsl_Point> const& positions, int n);
  gml_VertexGI const* FirstElemVertex() const { return first_; }
  // How much the seeds of the edge scale element sizes into the face: no
  // transition data is kept, so 1.
  double GetTransitionScaleFactor(gml_FaceGI const*) const { return 1.0; }

  // Uniform seeds by arc length (n at least 1).
  void SetNumElements(int n);
  // The same along the arc lengths of this density's edge, measured already.
  void SetNumElements(int n, gml_EdgeArcLengths const& along);
  // Uniform seeds of about the size (at least one element).
  void SetElementSize(double size);
  // Seeds whose spacing grows geometrically by `ratio` from the first
  // element vertex to the other end (ratio 1: uniform).
  void SetBiased(int n, double ratio);
  // Seeds at normalised arc lengths (0 and 1 included, increasing), counted
  // from the first element vertex.
  void SetSeedFractions(std::vector<double> const& fractions);
  // Counts the seeds from the edge's end vertex instead (keeps positions).
  void SetFirstElemVertex(gml_VertexGI const* vertex);

  // Counts an existing mesh dictates: k elements with its k + 1 node
  // parameters on the edge (from the first to the last node). The density
  // becomes mesh-fixed and exact; its user data is cached first, and the
  // propagated seeds sit at the nodes. False, and nothing changed, when the
  // parameters do not number k + 1.
  bool SetFixedSystemData(int k, std::vector<double> const& params);
  bool IsMeshFixed() const { return meshFixed_; }
  int FixedNumElem() const { return held_ ? held_->fixedNumElem : 0; }
  std::vector<double> const& FixedParams() const;
  // Seeds of an adaptive size field at normalised arc lengths (as
  // SetSeedFractions), the user data cached first.
  void SetAdaptiveSeedFractions(std::vector<double> const& fractions);
  // Back to the cached user data (count, seeds, status, first vertex) and
  // no longer mesh-fixed; nothing without a cache.
  void ResetUserDataFromCache();
  bool HasCachedUserData() const { return held_ && held_->cached; }
  // The propagated seeds back to the base count: the fixed data of a
  // mesh-fixed density, else the user's seeds.
  void ClearIntProSeeds();
  // A second conflict marker beside InConflict (0 none, 1 tolerated).
  int ConflictMarker() const { return conflictMarker_; }
  void SetConflictMarker(int m) { conflictMarker_ = m; }

private:
  void Place(std::vector<double> const& fractions);
  void Place(std::vector<double> const& fractions, gml_EdgeArcLengths const& along);
  // SetSeedFractions, keeping the fractions handed over.
  void TakeSeedFractions(std::vector<double>&& fractions);
  void TakeSeedFractions(std::vector<double>&& fractions, gml_EdgeArcLengths const& along);
  // Uniform user seeds of n elements, kept by their count alone.
  void TakeUniformSeeds(int n, gml_EdgeArcLengths const& along);
  bool HasUserFractions() const { return uniformCount_ > 0 || !userFractions_.empty(); }
  std::vector<double> UserFractions() const;
  void PlaceUserSeeds();
  // Normalised arc lengths of n elements growing by `ratio` (n at least 1).
  static std::vector<double> BiasedFractions(int n, double ratio);
  void PlaceFixed();
  void CacheUserData();

  gml_EdgeGI const* edge_;
  gml_VertexGI const* first_;
  dns_SeedCreator creator_;
  double userSize_ = 0.0;
  int numElem_ = 0;
  int userNumElem_ = 0;
  cax_SeedStatus status_ = cax_SS_Free;
  int turnFloor_ = 0;
  bool inConflict_ = false;
  std::vector<double> params_;
  std::vector<double> userFractions_;
  // The count of uniform user seeds (their fractions are not kept), or 0.
  int uniformCount_ = 0;
  bool meshFixed_ = false;
  int conflictMarker_ = 0;
  // What a mesh fixed, and the user data from before (made only for the
  // few densities a mesh or an adaptive field sets).
  struct Held {
    int fixedNumElem = 0;
    std::vector<double> fixedParams;
    bool cached = false;
    gml_VertexGI const* first = nullptr;
    double size = 0.0;
    int numElem = 0;
    cax_SeedStatus status = cax_SS_Free;
    std::vector<double> fractions;
  };
  Held& MakeHeld();
  std::unique_ptr<Held> held_;
};

// The part's global seed size, kept on the part's geometric model: the
// element size that edges without seeds of their own are meant to take.
class dns_PartSeeds : public att_Attrib {
public:
  static constexpr int Type = (825 << 16) | 2;
  // Seeding methods: by size alone, or by size and curvature (edges that
  // turn take more elements, at most MaxTurnPerElement radians each).
  enum Method { BySize = 0, ByCurvature = 5 };
  static constexpr double MaxTurnPerElement = 0.3926990816987241;  // pi / 8
  explicit dns_PartSeeds(double size, int method = BySize) : size_(size), method_(method) {}
  int AttribType() const override { return Type; }
  att_Attrib* CopyForOwnerCopy() const override { return new dns_PartSeeds(size_, method_); }
  double Size() const { return size_; }
  void SetSize(double size) { size_ = size; }
  int GetMethod() const { return method_; }
  void SetMethod(int method) { method_ = method; }

private:
  double size_;
  int method_;
};

// Sets the model's part seeds; a size that is not finite or not positive
// is refused (nex_TextException) and nothing changes.
void dns_SetPartSeeds(att_AttribOwner* model, double size);
// Removes the model's part seeds (nothing without).
void dns_RemovePartSeeds(att_AttribOwner* model);
// Refuses (nex_TextException) a seed size that is not finite or not positive.
void dns_CheckSeedSize(double size);
// The most elements one edge takes from a size: counts from sizes stop
// there (a count beyond it could never be meshed, and would overflow).
constexpr int dns_MaxEdgeElements = 1 << 24;
// The element count of an edge of that length at that size, rounded, from
// 1 to dns_MaxEdgeElements (1 for a size or length that is not positive).
int dns_CountForSize(double length, double size);
// The same for a quotient already taken (ceil: rounded up).
int dns_ClampCount(double count);
// The count of the edge at that size: dns_CountForSize, but two where that
// leaves one piece longer than the size on an edge of tetrahedral cells
// beside a face much narrower than the size, whose boundary triangles no
// tetrahedron on them could pass.
int dns_EdgeCountForSize(gml_EdgeGI const* edge, double size);
// The fewest elements a turn count shared by the arcs of a revolution
// gives this arc: one per dns_RevolveMaxTurn of its turning, none shorter
// than a fifth of the part seed size; 0 where the edge's count is the
// user's, or the model has no part seed size, or seeds by curvature.
constexpr double dns_RevolveMaxTurn = 3.14159265358979323846 / 14.0;
int dns_RevolveTurnFloor(gml_EdgeGI const* edge);
// The fewest elements the count rule gave the edge's default seed (or the
// one its piece was cut from) by its turning, or its curvature seed by its
// chords, which balancing keeps; 0 for a straight edge and the user's
// seeds.
int dns_TurnFloor(gml_EdgeGI const* edge);
// Whether the component's model has part seeds.
bool dns_GcHasPartSeedProp(gml_GeometricComponent const* gc);
// The global seed size of the component's model; -1 without part seeds.
double dns_GetPartSeeds(gml_GeometricComponent const* gc);
// The part seeds of the component's model, or null.
dns_PartSeeds const* dns_GetPartSeedsAttrib(gml_GeometricComponent const* gc);
// A mesh size from the model's edges: the shortest edge extent (bounding
// box diagonal) clamped between a twentieth and a tenth of the longest,
// rounded to two significant digits; 0 for a model without edges.
double dns_DefaultSeedSize(gml_GeometricModel const& model);

// Puts a density made apart on its edge in place of the edge's former one
// (which is deleted); the edge owns it from then on. Answers it.
dns_EdgeDensity* dns_ApplyToEdge(std::unique_ptr<dns_EdgeDensity> density);

// The density of the coedge's edge, or null.
dns_EdgeDensity* dns_GetDensity(gml_CoedgeGI const* coedge);
dns_EdgeDensity* dns_GetDensity(gml_EdgeGI const* edge);
// The edge's density, made when it has none.
dns_EdgeDensity* dns_SetDensity(gml_EdgeGI* edge);

// A radial density: a division number of a face across one of its
// coedges (elements from the coedge's side up to the cut of the face) or
// of a cell across one of its faces (element layers from the face into the
// cell). An attribute on the coedge or face, one per cell for a face.
constexpr int dns_RadialAttribType = (825 << 16) | 3;

// Whose division the radial density is: a coedge's into its face, or a
// face's into a cell.
enum dns_RDOwner { dns_RDO_Coedge = 0, dns_RDO_Face = 1 };

class dns_RadialDensity : public att_Attrib {
public:
  dns_RadialDensity(dns_RDOwner owner, gml_CellGI const* cell, int divNo)
      : owner_(owner), cell_(cell), divNo_(divNo) {}
  int AttribType() const override { return dns_RadialAttribType; }
  dns_RDOwner RDOwner() const { return owner_; }
  // The cell of a face's density (null for a coedge's).
  gml_CellGI const* Cell() const { return cell_; }
  int GetDivNo() const { return divNo_; }
  void SetDivNo(int n) { divNo_ = n; }

private:
  dns_RDOwner owner_;
  gml_CellGI const* cell_;
  int divNo_;
};

// The coedge's radial density, or null.
dns_RadialDensity* dns_GetRadialDensity(gml_CoedgeGI const* coedge);
// The face's radial density in the cell, or null.
dns_RadialDensity* dns_GetRadialDensity(gml_FaceGI const* face, gml_CellGI const* cell);
// Sets the division number, making the density when there is none.
dns_RadialDensity* dns_SetRadialDensity(gml_CoedgeGI const* coedge, int divNo);
dns_RadialDensity* dns_SetRadialDensity(gml_FaceGI const* face, gml_CellGI const* cell, int divNo);

// Element densities over a chain of coedges (a side of a region), read
// through their edges' densities. Mode 4 asks for the user's element
// counts.
class dns_ElementDensity {
public:
  enum Mode { UserCounts = 4 };
  explicit dns_ElementDensity(int mode = UserCounts) : mode_(mode) {}
  int GetMode() const { return mode_; }
  // Seeds of the patches of a subdivided face: each piece of the face's
  // edges takes the seeds of its original edge that lie on it, each cut
  // the uniform count of its record. False when an original edge has no
  // density or a piece would get no element.
  bool PropagateInMPSShell(gml_SubdividedModel& model) const;
  // The same for the blocks of a subdivided cell.
  bool PropagateInMPSSolid(gml_SubdividedModel& model) const { return PropagateInMPSShell(model); }
  // True when every coedge's edge has a density (none for an empty chain).
  bool AllDensitiesSet(std::vector<gml_CoedgeGI const*> const& coedges) const;

  // Services of the mesh generator over its components (cells, faces and
  // edges held as coedges) or over a whole model.
  using Components = std::vector<gml_GeometricComponent const*>;
  // True when every edge of the components (of the model) has a density.
  bool AllDensitiesSet(Components const& components) const;
  bool AllDensitiesSet(gml_GeometricModel const& model) const;
  // Gives every edge of the components without a density one of the
  // mesher's own (creator dns_SC_System): of the part seeds' size, else
  // of the mean element size of the model's seeded edges, else of the
  // model's default seed size; edges that turn take at least 7 elements
  // per full turn under part seeds, and under default seeds one element per
  // pi/20 of turning, never shorter than a tenth of the size.
  void Propagate(Components const& components) const;
  // Deletes the mesher's own densities of the components that no mesh
  // fixes, and puts every other density's propagated seeds back to its
  // base count.
  void ClearSystemSeeds(Components const& components) const;
  // Clears both conflict marks of every density of the components (of the
  // model).
  void ResetSeedConflictFlag(Components const& components) const;
  void ResetSeedConflictFlag(gml_GeometricModel const& model) const;
  // Raises the propagated counts of the coedges marked (by coedge index,
  // 1-based positions of `marks`) to what a triangle mesh of their faces
  // needs: 3 on a loop of one coedge, 2 on each of a loop of two. Exact
  // and mesh-fixed densities are left alone.
  void SetMinDensityForTriDependentMeshes(gml_GeometricModel const& model, std::vector<bool> const& marks) const;
  // Curvature seeds of the part seeds on the marked coedges' edges that
  // carry no user seeds: at least one element per part seed size and per
  // MaxTurnPerElement of turning. A curved edge that only tetrahedral
  // cells bound takes no element longer than the size, a floor balancing
  // keeps (the longer chords of a count rounded down cut the solid
  // deeper). Nothing without curvature part seeds.
  // A shortest above 0 keeps the turn's elements no shorter than that many
  // part seed sizes.
  void PropCurvSeedsToEdges(gml_GeometricModel const& model, std::vector<bool> const& marks,
                            double shortest = 0.0) const;
  // Within each face, no edge seeded by the mesher keeps elements more
  // than twice as long as the face's shortest element.
  void BalanceSeedsInFaces(std::vector<gml_FaceGI const*> const& faces) const;

private:
  int mode_;
};

// The sum of the user element counts of the coedges' edge densities (edges
// without a density count 0).
int dns_NumUserElemsInSide(std::vector<gml_CoedgeGI const*> const& coedges);
