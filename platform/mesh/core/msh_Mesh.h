#pragma once
// The discrete mesh that meshing produces: a gme_Mesh of origin 2 with its
// discrete topology, the discrete vertices, coedges, faces and cells that tie
// nodes and elements to the geometric components they were made on.
// Components are held as pointers of the geometry model; the mesh does not
// own them, and only IsMeshed reads their kind.
//
// msh_Mesh2D and msh_Mesh3D are built from node data and element data (the
// mesh takes both); msh_NodeData is node data appended with a node kind.
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gme_Mesh.h"
#include "msh_Reinforcement.h"

class ftr_FeatureList;
class gml_GeometricComponent;
class gml_VertexGI;
class gml_CoedgeGI;
class gml_FaceGI;
class gml_CellGI;
class gsl_Matrix;
class TopoDS_Face;
class TopoDS_Edge;

class msh_NodeData : public bme_NodeData {
public:
  msh_NodeData() = default;
  // `count` nodes at the origin, of kind 0, with room for `growth` times
  // as many.
  msh_NodeData(int count, double growth);
  int Append(double x, double y, double z, unsigned char kind) { return bme_NodeData::Append(x, y, z, 0, kind); }
  using bme_NodeData::Append;
};

// One node of a mesh's node data, reached for its parameter record.
class msh_Node {
public:
  msh_Node(bme_NodeData& nodes, int node) : nodes_(nodes), node_(node) {}
  // Stores the node's face parameters; its parameter along an edge is 0
  // unless given.
  void SetData(double u, double v, double t = 0.0) { nodes_.SetParameters(node_, u, v, t); }
  // u, v and t, or null without a record.
  double const* Data() const { return nodes_.Parameters(node_); }

private:
  bme_NodeData& nodes_;
  int node_;
};

// A mesh node on a geometric vertex.
class msh_DVertex : public mem_AllocationOperators {
public:
  msh_DVertex(int node, gml_VertexGI const* vertex) : node_(node), vertex_(vertex) {}
  int NodeIndex() const { return node_; }
  void SetNodeIndex(int node) { node_ = node; }
  gml_VertexGI const* GVertex() const { return vertex_; }

private:
  int node_;
  gml_VertexGI const* vertex_;
};

// The nodes along a geometric coedge, in its direction, and the line
// elements (or element edges) on it.
class msh_DCoedge : public mem_AllocationOperators {
public:
  explicit msh_DCoedge(gml_CoedgeGI const* coedge) : coedge_(coedge) {}
  gml_CoedgeGI const* GCoedge() const { return coedge_; }
  std::vector<int>& Nodes() { return nodes_; }
  std::vector<int> const& Nodes() const { return nodes_; }
  std::vector<int>& Elements() { return elements_; }
  std::vector<int> const& Elements() const { return elements_; }
  // One signed code an element: which edge of the element lies on the
  // coedge (1-based; negative when the edge runs against the coedge; 0
  // unknown). Empty until set.
  std::vector<signed char>& EdgeCodes() { return edgeCodes_; }
  std::vector<signed char> const& EdgeCodes() const { return edgeCodes_; }
  // Sets nodes, elements and edge codes at once (counts as given).
  void SetDataMembers(gml_CoedgeGI const* coedge, int numNodes, int numElements, int const* nodes,
                      int const* elements, signed char const* edgeCodes);
  // Recomputes the edge codes: element k spans nodes k and k + 1.
  void ResetEdgeCodes(bme_ElementData const& elements);

  // Marked when the coedge's nodes were placed by hand (mesh editing).
  bool IsManual() const { return manual_; }
  void SetManual(bool on) { manual_ = on; }
  // The two ordering flags: whether the order of the nodes was worked out,
  // and whether each node is joined to the next by an element of the mesh.
  bool OrderKnown() const { return orderKnown_; }
  bool NodesOrdered() const { return ordered_; }
  // Forgets the ordering.
  void InitIsOrdered() {
    orderKnown_ = false;
    ordered_ = false;
  }
  // Works the ordering out when it is not known, and answers it.
  bool IsOrdered(bme_Mesh const& mesh);
  // The parameters on the coedge's edge of its corner nodes (midside nodes
  // of quadratic elements left out), in the order of the nodes; answers
  // their number of element edges (0, and no parameters, for fewer than
  // two nodes). On a closed edge the first and last node take the ends of
  // the range in the direction the nodes run.
  int BuildNodeParamArrayFirstOrder(bme_Mesh const& mesh, std::vector<double>& params) const;
  // The number of element edges along the coedge: the distinct end-node
  // pairs of its elements' coded edges (merged cell meshes list an element
  // edge once for every cell beside it); without a usable code for every
  // element, its element count, and without elements its nodes less one.
  int NumSegments(bme_ElementData const& elements) const;

  // ---- Order conversion
  // The curve parameters of the corner nodes of an ordered chain, one more
  // than its elements: node k's for k < elements, then the last node's, or
  // for a closed chain (`closed`: as many corners as elements) its first
  // corner again, a period on. Parameters follow the chain's direction:
  // across the seam of a closed curve they continue past its range instead
  // of jumping back. Empty when the edge has no curve or the chain has too
  // few nodes.
  std::vector<double> BuildNodeParamArray(bme_Mesh const& mesh, TopoDS_Edge const& edge, bool closed) const;

  // Meshing outcome: whether the coedge was meshed as the boundary of a
  // face or cell mesh rather than on its own.
  bool IsBoundary() const { return boundary_; }
  void SetBoundary(bool on) { boundary_ = on; }

  // ---- Orientation
  // Marked while the elements on the coedge run against the direction its
  // element sense asks for (gml_GetElemGeomSense).
  bool IsReversed() const { return reversed_; }
  void SetReversed(bool on) { reversed_ = on; }

  // Lies on a cut the mesh is opened along (a seam crack).
  bool IsOnCut() const { return onCut_; }
  void SetOnCut(bool on) { onCut_ = on; }

private:
  gml_CoedgeGI const* coedge_;
  bool manual_ = false;
  bool orderKnown_ = false;
  bool ordered_ = false;
  std::vector<int> nodes_;
  std::vector<int> elements_;
  std::vector<signed char> edgeCodes_;
  // Meshing outcome.
  bool boundary_ = false;
  // Orientation.
  bool reversed_ = false;
  bool onCut_ = false;
};

// The elements on a geometric face (with, for solid elements, the 1-based
// number of the element face that lies on it) and the face's nodes.
class msh_DFace : public mem_AllocationOperators {
public:
  explicit msh_DFace(gml_FaceGI const* face) : face_(face) {}
  gml_FaceGI const* GFace() const { return face_; }
  void Append(int element, int faceCode = 0) {
    elements_.push_back(element);
    faceCodes_.push_back((unsigned char)faceCode);
  }
  std::vector<int>& Elements() { return elements_; }
  std::vector<int> const& Elements() const { return elements_; }
  std::vector<unsigned char>& FaceCodes() { return faceCodes_; }
  std::vector<unsigned char> const& FaceCodes() const { return faceCodes_; }
  std::vector<int>& Nodes() { return nodes_; }
  std::vector<int> const& Nodes() const { return nodes_; }
  bool IsPreview() const { return preview_; }
  void SetPreview(bool on) { preview_ = on; }
  bool IsBoundary() const { return boundary_; }
  void SetBoundary(bool on) { boundary_ = on; }
  gml_CellGI const* GCell() const { return cell_; }
  void SetGCell(gml_CellGI const* cell) { cell_ = cell; }
  // Cell, nodes, elements and one face code an element at once.
  void SetDataMembers(gml_CellGI const* cell, std::vector<int> nodes, std::vector<int> elements,
                      std::vector<unsigned char> faceCodes) {
    cell_ = cell;
    nodes_ = std::move(nodes);
    elements_ = std::move(elements);
    faceCodes_ = std::move(faceCodes);
  }
  // Seed counts (elements) of the four sides of a structured face mesh, in
  // its sides' order; zero when unknown.
  int const* GetBndrSeeds() const { return bndrSeeds_; }
  void SetBndrSeeds(int const seeds[4]) {
    for (int i = 0; i < 4; ++i) bndrSeeds_[i] = seeds[i];
  }
  // How the face mesh was made (0 structured).
  int DFType() const { return dfType_; }
  void SetDFType(int type) { dfType_ = type; }
  // Marked while the elements on the face turn against the orientation its
  // element sense asks for (gml_GetElemGeomSense).
  bool IsReversed() const { return reversed_; }
  void SetReversed(bool on) { reversed_ = on; }
  // Lies on a cut the mesh is opened along (a seam crack).
  bool IsOnCut() const { return onCut_; }
  void SetOnCut(bool on) { onCut_ = on; }

private:
  gml_FaceGI const* face_;
  std::vector<int> elements_;
  std::vector<unsigned char> faceCodes_;
  std::vector<int> nodes_;
  bool preview_ = false;
  bool boundary_ = false;
  gml_CellGI const* cell_ = nullptr;
  int bndrSeeds_[4] = {0, 0, 0, 0};
  int dfType_ = -1;
  bool reversed_ = false;
  bool onCut_ = false;
};

// The elements of a geometric cell.
class msh_DCell : public mem_AllocationOperators {
public:
  explicit msh_DCell(gml_CellGI const* cell) : cell_(cell) {}
  gml_CellGI const* GCell() const { return cell_; }
  void SetGCell(gml_CellGI const* cell) { cell_ = cell; }
  std::vector<int>& Elements() { return elements_; }
  std::vector<int> const& Elements() const { return elements_; }
  // Every element of the mesh, in order.
  void SetFromMesh3D(bme_Mesh const& mesh);

  // ---- Order conversion
  // The nodes of the cell's elements, each once (empty until set).
  std::vector<int>& Nodes() { return nodes_; }
  std::vector<int> const& Nodes() const { return nodes_; }

private:
  gml_CellGI const* cell_;
  std::vector<int> elements_;
  std::vector<int> nodes_;
};

// The geometric component a discrete entity was made on.
inline void const* msh_GeomKey(msh_DVertex const& v) { return v.GVertex(); }
inline void const* msh_GeomKey(msh_DCoedge const& c) { return c.GCoedge(); }
inline void const* msh_GeomKey(msh_DFace const& f) { return f.GFace(); }
inline void const* msh_GeomKey(msh_DCell const& c) { return c.GCell(); }

// An owning array of discrete entities.
template <class T>
class msh_DEntityArray : public mem_AllocationOperators {
public:
  msh_DEntityArray() = default;
  msh_DEntityArray(msh_DEntityArray const& o) {
    for (auto const& e : o.items_) items_.push_back(std::make_unique<T>(*e));
  }
  msh_DEntityArray& operator=(msh_DEntityArray const&) = delete;
  int NumDEntities() const { return int(items_.size()); }
  // Takes the entity (freed when the array cannot grow); answers it, held
  // by the array.
  T* Append(std::unique_ptr<T> entity) {
    items_.push_back(std::move(entity));
    return items_.back().get();
  }
  T& Get(int i) { return *items_[std::size_t(i)]; }
  T const& Get(int i) const { return *items_[std::size_t(i)]; }
  // The first entity made on the component, or null. The index behind it
  // takes in the entities appended since the last search; meshers on other
  // threads may search one array at once (never while it grows).
  T* Find(void const* gc) const {
    if (!gc) return nullptr;
    if (indexed_.load(std::memory_order_acquire) != items_.size()) {
      std::lock_guard<std::mutex> lock(indexing_);
      std::size_t i = indexed_.load(std::memory_order_relaxed);
      for (; i < items_.size(); ++i) index_.emplace(msh_GeomKey(*items_[i]), i);
      indexed_.store(i, std::memory_order_release);
    }
    auto it = index_.find(gc);
    return it == index_.end() ? nullptr : items_[it->second].get();
  }

  // ---- Order conversion
  // Drops the look-up index behind Find (built again on the next search).
  void ClearReverseMaps() const {
    std::lock_guard<std::mutex> lock(indexing_);
    index_.clear();
    indexed_.store(0, std::memory_order_release);
  }

  // ---- Orientation (coedges only)
  // After the connectivity of every element of `elements` was reversed
  // (shp_Topology::ReverseElemConnectivity), each code names again the
  // element edge on the coedge, signed by its direction; 0 stays unknown.
  void InvertEdgeCodes(bme_ElementData const& elements);

private:
  std::vector<std::unique_ptr<T>> items_;
  mutable std::unordered_map<void const*, std::size_t> index_;
  mutable std::atomic<std::size_t> indexed_{0};
  mutable std::mutex indexing_;
};

using msh_DVertexArray = msh_DEntityArray<msh_DVertex>;
using msh_DCoedgeArray = msh_DEntityArray<msh_DCoedge>;
using msh_DFaceArray = msh_DEntityArray<msh_DFace>;
using msh_DCellArray = msh_DEntityArray<msh_DCell>;
template <>
void msh_DEntityArray<msh_DCoedge>::InvertEdgeCodes(bme_ElementData const& elements);

class msh_Mesh : public gme_Mesh {
public:
  msh_Mesh(int id, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
           gsl_Matrix const* placement, int spaceDimension);
  msh_Mesh(msh_Mesh const& o);
  msh_Mesh& operator=(msh_Mesh const&) = delete;
  ~msh_Mesh() override;

  static constexpr int ClassTypeId = 3;
  int TypeId() const override { return ClassTypeId; }
  std::unique_ptr<gme_Mesh> Copy() const override { return std::make_unique<msh_Mesh>(*this); }

  int Id() const { return id_; }
  int SpaceDimension() const { return spaceDimension_; }
  // The placement given at construction (not owned), or null.
  gsl_Matrix const* Placement() const { return placement_; }

  // The discrete topology arrays; null when absent. The setters take the
  // array over (deleting one held before).
  msh_DVertexArray* Dvl() const { return dvl_.get(); }
  msh_DCoedgeArray* Dcel() const { return dcel_.get(); }
  msh_DFaceArray* Dfl() const { return dfl_.get(); }
  msh_DCellArray* Dcl() const { return dcl_.get(); }
  void SetDvl(std::unique_ptr<msh_DVertexArray> a) { dvl_ = std::move(a); }
  void SetDcel(std::unique_ptr<msh_DCoedgeArray> a) { dcel_ = std::move(a); }
  void SetDfl(std::unique_ptr<msh_DFaceArray> a) { dfl_ = std::move(a); }
  void SetDcl(std::unique_ptr<msh_DCellArray> a) { dcl_ = std::move(a); }
  // The discrete entity made on a geometric component, or null (also
  // without the array).
  msh_DCell* FindDCell(gml_CellGI const* cell) const { return dcl_ ? dcl_->Find(cell) : nullptr; }
  msh_DFace* FindDFace(gml_FaceGI const* face) const { return dfl_ ? dfl_->Find(face) : nullptr; }
  msh_DCoedge* GetDiscreteCoedge(gml_CoedgeGI const* coedge) const { return dcel_ ? dcel_->Find(coedge) : nullptr; }
  msh_DVertex* GetDiscreteVertex(gml_VertexGI const* vertex) const { return dvl_ ? dvl_->Find(vertex) : nullptr; }
  // Whether some discrete face holds elements of a mesh preview.
  bool ContainsPreviewElems() const;
  // Whether a preview discrete face holds an element of the class.
  bool IsPreviewClass(int cls) const;
  // The meshed regions: discrete cells that hold elements, discrete faces
  // that hold surface elements and discrete coedges that hold line
  // elements (faces and edges of solid elements do not count); preview
  // faces count only with `withPreview`.
  int GetNumMeshedRegions(bool withPreview) const;

  // Renumbers the mesh and its discrete topology together (entries of
  // dropped nodes and elements leave the discrete entities).
  void RenumberDiscreteNodes(std::vector<int> const& map);
  void RenumberDiscreteElements(std::vector<int> const& map);
  // Node kinds from the discrete topology: 3 at a discrete vertex, else 2 on
  // a discrete coedge, else 1 on a discrete face, else 0.
  void SetNodesTypesFromDGCs();
  // The nodes of the discrete coedges, each once, in increasing order.
  std::vector<int> GetEdgesNodes() const;
  // Moves onto the face's surface the nodes of `before` that are not in
  // `after` (both as GetEdgesNodes gives them): nodes that left the edges.
  void ProjectNodes(TopoDS_Face const& face, std::vector<int> const& after, std::vector<int> const& before);
  // Seeds the edge density of every discrete coedge's edge from the
  // coedge's nodes: as many elements as segments, seeds at the nodes.
  // Coedges whose edge has no density are passed over.
  void DeriveIntProSeedsFromMesh() const;

  // Meshing outcome: whether the mesh holds elements on a component. A
  // cell: its discrete cell holds elements; a face: its discrete face
  // holds elements, and with `onItsOwn` it is a face mesh of its own (not
  // a boundary face, or a preview face); a coedge: its discrete coedge
  // holds nodes, and with `onItsOwn` it is not a boundary coedge; a
  // vertex: it has a discrete vertex. Other components, or null: false.
  bool IsMeshed(gml_GeometricComponent const* gc, bool onItsOwn = false) const;

  // -- Reinforcements, removal and association --
  // The reinforcement record on the component under the scope, or null.
  msh_Reinforcement const* FindReinforcement(gml_GeometricComponent const* component, unsigned scope) const;
  // The discrete face of the face made on the cell's side (a null cell: the
  // one made on no cell), or null.
  msh_DFace* FindDFace(gml_FaceGI const* face, gml_CellGI const* cell) const;
  // The element faces of a face on a cell's side, as a new discrete face
  // (the caller's). Merged cell meshes keep one discrete face a face,
  // holding both sides of a face between two cells under either cell, so
  // with the cell's discrete cell in the mesh the solid element faces of
  // that cell count, from whichever discrete face of the face lists them,
  // and the other entries (face-mesh elements, ids of no element) of a
  // discrete face made on the cell or on no cell; without it, every entry
  // of such a discrete face. Entries come from the first discrete face of
  // the face that gives any, whose flags the result takes; its cell is
  // `cell`, its nodes those of its element faces. Null when none gives any.
  std::unique_ptr<msh_DFace> FindDFaceSide(gml_FaceGI const* face, gml_CellGI const* cell) const;
  // Rewires the discrete topology and the reinforcement records by a node
  // map and an element map (old -> new, -1 removed); the node and element
  // data are left to the caller.
  void RemoveAndRewireIds(std::vector<int> const& nodeMap, std::vector<int> const& elementMap);
  // Ties the discrete topology and the reinforcement records to the
  // components of the same kind and index in the geometric model that the
  // feature list shows under the identifier; discrete entities whose
  // component has no counterpart there are dropped. False, with nothing
  // changed, when the list shows no model under the identifier.
  bool AssociateWithGeometry(ftr_FeatureList const* features, unsigned identifier);

  // Marks the discrete coedges of the coedges (each coedge of their edges)
  // and the discrete faces of the faces as lying on a cut.
  void SetDiscreteCoedgesOnCut(std::vector<gml_CoedgeGI const*> const& coedges);
  void SetDiscreteFacesOnCut(std::vector<gml_FaceGI const*> const& faces);

private:
  int id_;
  int spaceDimension_;
  gsl_Matrix const* placement_;
  std::unique_ptr<msh_DVertexArray> dvl_;
  std::unique_ptr<msh_DCoedgeArray> dcel_;
  std::unique_ptr<msh_DFaceArray> dfl_;
  std::unique_ptr<msh_DCellArray> dcl_;
};

// Whether the mesh holds a discrete face made on the face with elements and
// nodes on it.
bool msh_IsFaceFullyAssociated(msh_Mesh const& mesh, gml_FaceGI const* face);

class msh_Mesh2D : public msh_Mesh {
public:
  msh_Mesh2D(int id, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
             gsl_Matrix const* placement = nullptr, int spaceDimension = 3)
      : msh_Mesh(id, std::move(nodes), std::move(elements), placement, spaceDimension) {}
  static constexpr int ClassTypeId = 4;
  int TypeId() const override { return ClassTypeId; }
  std::unique_ptr<gme_Mesh> Copy() const override { return std::make_unique<msh_Mesh2D>(*this); }

  // Reverses the node order of every element, or of the marked ones (one
  // mark an element).
  void InvertOrientation();
  void InvertOrientation(std::vector<bool> const& marked);
  // The mesh becomes the mesh of the face: one discrete face of the face
  // holding every element and node replaces the discrete faces.
  void AssociateWithFace(gml_FaceGI const* face);
};

class msh_Mesh3D : public msh_Mesh {
public:
  msh_Mesh3D(int id, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
             gsl_Matrix const* placement = nullptr)
      : msh_Mesh(id, std::move(nodes), std::move(elements), placement, 3) {}
  static constexpr int ClassTypeId = 5;
  int TypeId() const override { return ClassTypeId; }
  std::unique_ptr<gme_Mesh> Copy() const override { return std::make_unique<msh_Mesh3D>(*this); }
};

// The mesh as its kind M (msh_Mesh2D, msh_Mesh3D), handed on; null, and
// the mesh freed, when it is of another kind.
template <class M>
std::unique_ptr<M> msh_MeshAs(std::unique_ptr<msh_Mesh> mesh) {
  auto* m = dynamic_cast<M*>(mesh.get());
  if (!m) return nullptr;
  mesh.release();
  return std::unique_ptr<M>(m);
}
