#pragma once
// The geometric model of a kernel body: tables of its cells, shells, faces,
// loops, coedges, edges and vertices, built in one deterministic traversal
// of the body, so the same body always gives the same 1-based indices.
//
// Make a model from a body; after an operation on the body, make the new
// model from the old one and the operation's history so that persistent ids
// carry over; then query components by index, by persistent id, or by a
// point on them (FindAt, with the model's tolerance, through a box tree).
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BRepTools_History.hxx>
#include <Bnd_Box.hxx>
#include <NCollection_IncAllocator.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include "att_Attrib.h"
#include "cax_Body.h"
#include "cax_GeneratorType.h"
#include "gml_BoxTree.h"
#include "gml_GeometricComponent.h"
#include "gml_PersistentIds.h"
#include "gml_ShapeTable.h"
#include "gml_SharedMarks.h"

class BRepPrimAPI_MakeSweep;
class gml_GeometricComponent;

// Tells whether a model carries virtual components (virtual topology): a
// virtual face or edge stands for several faces or edges of the body.
class gml_VirtualCompIntegrator : public mem_AllocationOperators {
public:
  virtual ~gml_VirtualCompIntegrator() = default;
  virtual bool HasVirtualComps() const { return false; }
  // The faces or edges a virtual face or edge is formed of, in their order;
  // empty for any other component.
  virtual std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const*) const { return {}; }
  // Whether the virtual face or edge was combined on the part and on the
  // assembly (neither for any other component).
  virtual void CombinedOn(gml_GeometricComponent const*, bool& onPart, bool& onAssembly) const {
    onPart = onAssembly = false;
  }
};

// Kinds of attachment geometry.
enum gml_AttachmentKind { gml_NotAttachment = 0, gml_AttachmentPoint = 1, gml_AttachmentLine = 2 };

// The text attribute by which a tool body gives the generator types of its
// faces (the type's number): a model taking the body's attributes takes it
// as the faces' generator types.
constexpr char const* gml_GeneratorAttribute = "sweep generator";

// What an operation made of the one solid of a body by splicing: faces of a
// shell replaced in place, each by a face on the same surface holding the
// old face's loops first and then loops of its own, and faces added at the
// end of that shell. A model made with it reads only what is new from the
// body and takes the rest from the model it follows.
struct gml_Splice {
  TopoDS_Shape solid, united;  // the solid before and after
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> replaced;  // face before, after (as the shell holds it)
  std::vector<TopoDS_Shape> added;
};

// The kernel's boxes of cells that an operation made and knows without
// reading them (a face split leaves its cells' extent but for its cut), by
// the cell as the new body holds it.
using gml_CellBoxes = std::vector<std::pair<TopoDS_Shape, Bnd_Box>>;

class gml_GeometricModel : public att_AttribOwner, public mem_AllocationOperators {
public:
  gml_GeometricModel();  // empty
  explicit gml_GeometricModel(TopoDS_Shape const& body);
  // The model of `body`, made from `previous` by an operation whose history
  // is given (null: only unchanged entities keep their ids).
  gml_GeometricModel(TopoDS_Shape const& body, gml_GeometricModel const& previous,
                     Handle(BRepTools_History) const& history);
  // The same model, made from the splice that turned the previous model's
  // body into `body` (the history says what it replaced).
  gml_GeometricModel(TopoDS_Shape const& body, gml_GeometricModel const& previous,
                     Handle(BRepTools_History) const& history, gml_Splice const& splice);
  ~gml_GeometricModel() override;
  gml_GeometricModel(gml_GeometricModel const&) = delete;
  gml_GeometricModel& operator=(gml_GeometricModel const&) = delete;

  // A copy with the same indices and persistent ids whose components point
  // back to this model's (PtrOriginalGC) while this model lives. `deep`
  // copies the body's topology and geometry too. Attributes that travel with
  // copies are copied.
  std::unique_ptr<gml_GeometricModel> Copy(bool deep) const;
  // The model of `body`, made by an operation on this model's body with the
  // history given: what a copy of this model given the body by
  // SetBodyAndBBox would be, made without the copy.
  std::unique_ptr<gml_GeometricModel> Derive(TopoDS_Shape const& body, Handle(BRepTools_History) const& history) const;
  // The same, the boxes of the new cells given taken as they are.
  std::unique_ptr<gml_GeometricModel> Derive(TopoDS_Shape const& body, Handle(BRepTools_History) const& history,
                                             gml_CellBoxes const& known) const;
  // Installs a new body; ids carry through the history as in the constructor.
  void SetBodyAndBBox(TopoDS_Shape const& body, Handle(BRepTools_History) const& history = nullptr);
  TopoDS_Shape const& Body() const { return body_; }
  bool IsEmpty() const { return body_.IsNull(); }
  gsl_BBox const& BBox() const { return bbox_; }
  // Points closer than this are one point: the distance resolution or the
  // body's largest entity tolerance, whichever is larger.
  double Tolerance() const { return tolerance_; }

  int NumberOf(int kind) const { return kind <= 0 || kind >= 8 ? 0 : int(comps_[kind].size()); }
  int NumberOfCells() const { return NumberOf(gml_CellKind); }
  int NumberOfShells() const { return NumberOf(gml_ShellKind); }
  int NumberOfFaces() const { return NumberOf(gml_FaceKind); }
  int NumberOfLoops() const { return NumberOf(gml_LoopKind); }
  int NumberOfCoedges() const { return NumberOf(gml_CoedgeKind); }
  int NumberOfEdges() const { return NumberOf(gml_EdgeKind); }
  int NumberOfVertices() const { return NumberOf(gml_VertexKind); }
  // Edges that bound no face.
  int NumberOfWireEdges() const;
  // Faces that bound no cell (faces of sheets).
  int NumberOfShellFaces() const;

  // Components by 1-based index; null outside 1..NumberOf(kind).
  gml_GeometricComponent* GetComponent(int kind, int index) const {
    return index < 1 || index > NumberOf(kind) ? nullptr : comps_[kind][std::size_t(index - 1)].get();
  }
  gml_CellGI* GetCell(int i) const { return static_cast<gml_CellGI*>(GetComponent(gml_CellKind, i)); }
  gml_ShellGI* GetShell(int i) const { return static_cast<gml_ShellGI*>(GetComponent(gml_ShellKind, i)); }
  gml_FaceGI* GetFace(int i) const { return static_cast<gml_FaceGI*>(GetComponent(gml_FaceKind, i)); }
  gml_LoopGI* GetLoop(int i) const { return static_cast<gml_LoopGI*>(GetComponent(gml_LoopKind, i)); }
  gml_CoedgeGI* GetCoedge(int i) const { return static_cast<gml_CoedgeGI*>(GetComponent(gml_CoedgeKind, i)); }
  gml_EdgeGI* GetEdge(int i) const { return static_cast<gml_EdgeGI*>(GetComponent(gml_EdgeKind, i)); }
  gml_VertexGI* GetVertex(int i) const { return static_cast<gml_VertexGI*>(GetComponent(gml_VertexKind, i)); }

  // The component of a cell, shell, face, edge or vertex shape of the body
  // (orientation ignored), or null.
  gml_GeometricComponent* ComponentOf(TopoDS_Shape const& shape) const;
  // The first coedge of an edge (null for a wire edge).
  gml_CoedgeGI* EdgeToCoedge(gml_EdgeGI const* edge) const;
  // Edges with exactly one coedge, in index order.
  std::vector<gml_EdgeGI*> GetFreeEdgeEntityList() const;
  std::vector<gml_EdgeGI*> GetWireEdges() const;

  // The component of the kind (cell, face, edge or vertex) on which the
  // point lies within the tolerance (the model's when negative); the
  // nearest one when several do, the lower index on a tie; null for none.
  gml_GeometricComponent* FindAt(int kind, gsl_Point const& p, double tolerance = -1.0) const;
  // Every such component, in index order.
  std::vector<gml_GeometricComponent*> FindAllAt(int kind, gsl_Point const& p, double tolerance = -1.0) const;
  // The box of a cell, face, edge or vertex (its BBox), measured once for
  // the kind (the kind's search index is built over them when first
  // searched) and read from it afterwards.
  gsl_BBox IndexedBox(int kind, int index) const;

  // Persistent ids (cells, faces, edges, vertices).
  gml_PersistentIds const& PersistentIds() const { return ids_; }
  int LastPersistentId(int kind) const { return ids_.LastId(kind); }
  // Takes the persistent ids that the body's entities carry (attribute
  // "VXM_PERS_ID", given by an assembly Boolean); entities without one are
  // numbered on from the largest. Nothing for a body that carries none.
  void TakePersistentIds(std::vector<cax_StringAttribute> const& attributes);
  // Components the persistent id stands for now (empty when gone).
  std::vector<gml_GeometricComponent*> FindByPersistentId(int kind, int id) const;

  // Facets every face for display and meshing; level 1 coarse to 4 fine.
  bool GenerateFacets(int level = 2);
  int FacetLevel() const { return facetLevel_; }
  // Clears PtrOriginalGC of every component (nothing to do when no
  // component was given a link since the last reset).
  void ResetOriginalGCs();

  gml_VirtualCompIntegrator* VirtualCompIntegrator() const { return integrator_.get(); }
  void SetVirtualCompIntegrator(std::unique_ptr<gml_VirtualCompIntegrator> integrator) {
    integrator_ = std::move(integrator);
  }
  // False without an integrator, otherwise the integrator's answer.
  bool HasVirtualComps() const { return integrator_ && integrator_->HasVirtualComps(); }

  double Volume() const;
  double Area() const;
  // Bounds at or above Volume() and Area() at a small share of their cost
  // (infinity where a face cannot be sampled): the cells' kernel boxes
  // summed, and twice the faces' untrimmed patches, each its parameter box
  // times the largest area element at 9 x 9 samples over it.
  double VolumeBound() const;
  double AreaBound() const;

  // Validity. The good-body flag is what a part reports as its validity;
  // the kernel's good-body mark is the body status (0 marked bad, 1 good or
  // not checked). Both travel with copies; a new model starts good.
  bool IsGoodBody() const { return goodBody_; }
  void SetGoodBody(bool good) { goodBody_ = good; }
  int GetCaxBodyStatus() const { return caxGoodBody_ ? 1 : 0; }
  void SetCaxGoodBody(bool good) { caxGoodBody_ = good; }
  // Whether every cell of the body is known to face outward (none inside
  // out), so that a Boolean need not classify the whole body to find out.
  // Set for the result of a Boolean of such bodies; travels with copies.
  bool CellsFaceOutward() const { return outward_; }
  void SetCellsFaceOutward(bool outward) { outward_ = outward; }
  // Whether the user chose to go on with the model although it is invalid
  // (travels with copies).
  bool IgnoreInvalid() const { return ignoreInvalid_; }
  void SetIgnoreInvalid(bool ignore) { ignoreInvalid_ = ignore; }
  // Raised on a model whose ignored entities a restore of virtual topology
  // brought back (travels with copies).
  bool RestoredIgnored() const { return restoredIgnored_; }
  void SetRestoredIgnored(bool restored) { restoredIgnored_ = restored; }
  // When the model was last placed (a time-counter value; 0 for a new model).
  double TimeValue() const { return timeValue_; }
  void SetTimeValue(double value) { timeValue_ = value; }
  // The kernel's validity check of the body (BRepCheck_Analyzer): true when
  // it finds no fault. An empty model passes.
  bool CheckModel(bool markBadEntities = false, int level = 0, bool verbose = false) const;
  // Vertices, edges and faces whose tolerance exceeds the distance
  // resolution, in kind and index order.
  std::vector<gml_GeometricComponent*> GetTolerantEntityList() const;
  // Diagnostics of the body; each list in kind order (vertices, edges,
  // faces, where several kinds go in) and index order.
  //  - Entities the kernel's checker faults. Level 70 adds those whose only
  //    faults are minor (a tolerance value, the orientation of a
  //    sub-shape); other levels leave them out. The flags are not used.
  //  - Vertices and edges whose tolerance exceeds the value.
  //  - Edges (not degenerate) shorter than the length.
  //  - Faces whose area is not greater than the area.
  //  - Faces with a corner of their material below the angle (radians).
  //  - Cells whose shells all close; faces that bound no cell; edges that
  //    bound no face.
  void GetInvalidEntityList(std::vector<gml_GeometricComponent*>& out, bool markBad = false, int level = 0,
                            bool verbose = false) const;
  std::vector<gml_GeometricComponent*> GetTolerantToValueEntityList(double tolerance) const;
  std::vector<gml_EdgeGI*> GetShortEdgeEntityList(double length) const;
  std::vector<gml_FaceGI*> GetMinAreaFaceEntityList(double area) const;
  std::vector<gml_FaceGI*> GetMinAngleEdgeFaceList(double angle) const;
  std::vector<gml_CellGI*> GetSolidCells() const;
  std::vector<gml_FaceGI*> GetShellFaces() const;
  std::vector<gml_EdgeGI*> GetWireCoedges() const;
  // The colour given to the model (empty when none was).
  std::string const& Color() const { return color_; }
  void SetColor(std::string const& color) { color_ = color; }

  // Attachment geometry: wire edges marked as attachment lines and vertices
  // marked as attachment points. The marks follow the entities through
  // copies and kernel operations (by persistent id); other wire edges and
  // vertices are ordinary geometry.
  void SetAttachmentKind(gml_GeometricComponent const* gc, int kind);
  // gml_AttachmentPoint, gml_AttachmentLine, or gml_NotAttachment.
  int AttachmentKind(gml_GeometricComponent const* gc) const;
  // The marked components, in kind and index order.
  std::vector<gml_GeometricComponent*> GetAttachments() const;

  // Generator types of faces made by a sweep. Like the attachment marks
  // they follow the faces through copies and kernel operations by
  // persistent id (the pieces of a split face keep them).
  void SetGeneratorType(gml_GeometricComponent const* face, cax_GeneratorType type);
  cax_GeneratorType GeneratorType(gml_GeometricComponent const* gc) const;
  // Records them from the sweep of the profile whose result is this
  // model's body: the faces of its first shape start the sweep, those of
  // its last shape end it, and those it generated from the profile's edges
  // are its sides. Faces not in the body are passed over.
  void RecordSweepGenerators(BRepPrimAPI_MakeSweep& sweep, TopoDS_Shape const& profile);

  // Named text attributes of cells, faces, edges and vertices (a coedge's
  // are its edge's). Like the attachment marks they follow the entities
  // through copies and kernel operations by persistent id: the pieces of a
  // split entity each keep them.
  void SetStringAttribute(gml_GeometricComponent const* gc, std::string const& name, std::string const& value);
  // The attribute's text, or null when the component has none of that name.
  std::string const* GetStringAttribute(gml_GeometricComponent const* gc, std::string const& name) const;
  // Takes over the attributes of a body's entities that are entities of
  // this model: the same entity, or for an edge the edges of this model
  // that lie along it (its pieces). Generator attributes of faces become
  // their generator types.
  void TakeStringAttributes(std::vector<cax_StringAttribute> const& attributes);

  // The kernel shape of a component (what gml_GeometricComponent::Shape gives).
  TopoDS_Shape ShapeOf(int kind, int index) const;
  // The map of a tracked kind's shapes (1-based, as the indices).
  gml_ShapeTable const& ShapeMap(int kind) const;
  // The kernel's box of a cell (with its gap), kept per cell of a body of
  // solids and carried to the next model for the cells an operation left.
  Bnd_Box CellKernelBox(int index) const;

private:
  friend class gml_GeometricComponent;  // marks links_
  // Cells, shells, faces, edges, vertices: the kinds held in shape maps.
  using Extents = std::array<int, 5>;
  // A component lives in the blocks of its model: it is destroyed in place
  // and its memory goes with the blocks, at once.
  struct InPlace {
    void operator()(gml_GeometricComponent* gc) const noexcept { gc->~gml_GeometricComponent(); }
  };
  using OwnedComponent = std::unique_ptr<gml_GeometricComponent, InPlace>;
  // Room for components and their relation lists, cut off the current
  // block in turn; the blocks go together, at once.
  class Blocks {
  public:
    Blocks() = default;
    Blocks(Blocks const&) = delete;
    Blocks& operator=(Blocks const&) = delete;
    bool IsNull() const { return blocks_.empty(); }
    // Blocks of about `size` bytes from now on.
    void Start(std::size_t size) { size_ = size; }
    void* Allocate(std::size_t bytes) {
      bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
      if (std::size_t(end_ - next_) < bytes) return Refill(bytes);
      void* at = next_;
      next_ += bytes;
      return at;
    }
    void Swap(Blocks& other) noexcept {
      blocks_.swap(other.blocks_);
      std::swap(next_, other.next_);
      std::swap(end_, other.end_);
      std::swap(size_, other.size_);
    }
    void Release() {
      blocks_.clear();
      next_ = end_ = nullptr;
    }

  private:
    static constexpr std::size_t kAlign = alignof(void*);
    void* Refill(std::size_t bytes);
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t size_ = 4096;
  };
  // What a rebuild takes over from the model it follows: the entities of
  // the body's leading children that are the same as there keep their
  // indices and relations without a walk of the kernel's topology, and
  // the boxes of cells still in the body are kept.
  struct Basis {
    gml_ShapeTable const* maps[5];
    std::vector<OwnedComponent> const* comps;  // [8], by kind
    std::vector<TopoDS_Shape> const* children;
    std::vector<Extents> const* ends;
    std::vector<Bnd_Box> const* boxes;
    double tolerance;
    bool plain;
    gml_CellBoxes const* known = nullptr;  // boxes of new cells, when given
  };
  // Where the basis's faces, edges and vertices went in a rebuild whose
  // maps took the unchanged faces' entities over from it (0: new, or not
  // taken over).
  struct Renumber {
    std::vector<int> fromFace, fromEdge, fromVertex;  // earlier index by new index
    std::vector<int> edgeOf, vertexOf;                // new index by earlier index
  };
  // How a splice renumbers the entities of the model it follows: faces,
  // shells and cells keep their indices and new faces follow them; new
  // edges and vertices come in blocks among the earlier ones.
  struct Remap {
    std::vector<int> edgeOf, vertexOf;      // new index by earlier index
    std::vector<int> fromEdge, fromVertex;  // earlier index by new index (0: new)
    int faces = 0;                          // earlier faces
    // Faces the splice made, by index, as the shell holds them, and the
    // loops they took over (added faces none).
    std::vector<std::pair<int, TopoDS_Shape>> made;
    std::vector<std::size_t> keptLoops;
  };
  // The maps, components, box and ids of a splice of `previous` from
  // theirs, reading only the new entities from the body; false (the model
  // left empty) where the body is not such a splice of the previous one.
  bool BuildSpliced(gml_GeometricModel const& previous, gml_Splice const& splice,
                    Handle(BRepTools_History) const& history);
  Basis AsBasis() const;
  // Builds this model of body_ from `previous` and the operation's history.
  void Follow(gml_GeometricModel const& previous, Handle(BRepTools_History) const& history,
              gml_CellBoxes const* known);
  // Answers how many entities of each kind were taken over from the basis;
  // `renumbered`, when given, receives where the maps put the basis's
  // faces, edges and vertices (empty when they were walked whole).
  Extents Build(Basis const* basis = nullptr, gml_Splice const* splice = nullptr,
                Renumber* renumbered = nullptr);
  // The ids of every tracked kind carried from the basis's model, whose ids
  // are `previous`; `kept` and `renumbered` as Build answered.
  void CarryIds(gml_PersistentIds const& previous, Basis const& basis, Handle(BRepTools_History) const& history,
                Extents const& kept, Renumber const* renumbered = nullptr);
  // The shape maps of body_ (answering how many entities of each kind were
  // taken over from the basis), then the components over them, then the
  // box and tolerance: Build is the three in turn.
  Extents MapShapes(Basis const* basis, Renumber* renumber = nullptr);
  // The maps of a body of solids walked face by face, the entities of a
  // face the basis holds the same taken over in its block; false (the
  // maps to be walked again) where the body is not so made from it.
  bool MapByFaces(Basis const& basis, Renumber& renumber);
  void Assemble(Basis const* basis, Extents const& kept, Remap const* remap = nullptr,
                Renumber const* renumber = nullptr);
  // `extras`, when given, holds the wires each replaced face of the
  // splice gained, on a face of their own (read from the faces otherwise).
  void Measure(Basis const* basis, Extents const& kept, gml_Splice const* splice = nullptr,
               std::vector<TopoDS_Face> const* extras = nullptr);
  // The box of the spliced solid from the one it had, and the largest
  // tolerance of the entities the splice made; false where they cannot be
  // read so (then the whole body is read).
  bool SplicedBox(Basis const& basis, gml_Splice const& splice, std::vector<TopoDS_Face> const* extras,
                  Bnd_Box& box) const;
  bool SplicedTolerance(Basis const& basis, gml_Splice const& splice, std::vector<TopoDS_Face> const* extras,
                        double& tolerance) const;
  void Clear();
  // Lets go of every component with its blocks to follow: only one that
  // holds something beyond its block (attributes, a located wire) is
  // destroyed; the rest are plain data the blocks take with them.
  void DropComponents();
  // A component of the kind made in the blocks and held at once.
  template <class T>
  T* MakeComponent(int index);
  // Re-keys attachment marks of earlier ids onto the current ones (`ids`).
  void CarryAttachments(gml_PersistentIds const& ids, gml_SharedMarks<int> const& marks);
  void CarryGenerators(gml_PersistentIds const& ids, gml_SharedMarks<int> const& marks);
  using StringMarks = gml_SharedMarks<std::map<std::string, std::string>>;
  void CarryStrings(gml_PersistentIds const& ids, StringMarks const& marks);
  // The kind's boxes, measured once; the tree over them, built once.
  // Neither takes a lock: callers read a model from one thread at a time.
  void MeasureBoxes(int kind) const;
  void BuildIndex(int kind) const;
  double DistanceTo(gml_GeometricComponent const* gc, gsl_Point const& p, double tolerance) const;

  TopoDS_Shape body_;
  gsl_BBox bbox_;
  double tolerance_ = 0.0;
  int facetLevel_ = 0;
  gml_ShapeTable cells_, shells_, faces_, edges_, vertices_;
  // The children of a compound body and the map extents after each.
  std::vector<TopoDS_Shape> children_;
  std::vector<Extents> ends_;
  std::vector<Bnd_Box> cellBoxes_;  // by cell, when the body is solids alone
  // The blocks the components are made in (none until some are made);
  // declared before them so that they outlive them.
  Blocks compBlocks_;
  std::vector<OwnedComponent> comps_[8];  // by kind, [0] unused
  gml_PersistentIds ids_;
  std::unique_ptr<gml_VirtualCompIntegrator> integrator_;
  bool goodBody_ = true;
  bool caxGoodBody_ = true;
  bool outward_ = false;
  bool ignoreInvalid_ = false;
  bool restoredIgnored_ = false;
  // Some component was given a link to another model's (PtrOriginalGC).
  bool links_ = false;
  // Every face holds wires alone, every wire edges alone and every edge
  // its end vertices alone: what a splice reads the walk's order from.
  bool plain_ = true;
  double timeValue_ = 0.0;
  std::string color_;
  gml_SharedMarks<int> attachments_;  // (kind, persistent id) -> attachment kind
  gml_SharedMarks<int> generators_;   // (face kind, persistent id) -> generator type
  StringMarks strings_;               // (kind, persistent id) -> name -> text
  mutable gml_BoxTree index_[5];  // by kind 1..4
};

// True when the component is a virtual face or edge of its model.
bool gml_IsVirtual(gml_GeometricComponent const* gc);
// Its member faces or edges (empty when it is not virtual).
std::vector<gml_GeometricComponent*> gml_VirtualMembers(gml_GeometricComponent const* gc);

// The colour of a model, as text (empty without a model or a colour).
std::string gml_GetColor(gml_GeometricModel const* model);
