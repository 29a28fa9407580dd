#pragma once
// Order (first to second and back) and gasket conversion of the meshes of
// chosen geometric entities inside one msh_Mesh, keeping the mesh's
// discrete vertices, coedges, faces and cells in step and placing new
// mid-side nodes on the geometry.
//
//   gml_ScopedGCBitVect entities;          // (component, scope) pairs
//   entities.Add(cell, 0);                 // 0: the component's own mesh
//   entities.Add(face, 7);                 // 7: the reinforcement of id 7
//   mms_MeshOrderConvertor convertor(mesh, entities);
//   convertor.ConvertToSecondOrder();
//
// The element types come from each entity's element-type data (the
// line/quad/hex, tri/wedge or tet name by the class's shape). Every pass
// checks the lists it rebuilds before it keeps any: a pass that fails
// leaves the mesh, its discrete entities and the placed-node set exactly as
// they were and throws mut_MesException "mms_MeshOrderConverter:Error:
// Failed to convert mesh order.\nYour mesh may be in a corrupted state".
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gme_MeshOrderConvertor.h"
#include "gml_GeometricComponent.h"
#include "gml_ScopedGCBitVect.h"
#include "msh_Mesh.h"
#include "omi_BlkBitVect.h"

class msh_ReinforcementLookup;

class mms_MeshOrderConvertor : public gme_MeshOrderConvertor {
public:
  // Keeps the pairs whose component carries a mesh in `mesh`.
  mms_MeshOrderConvertor(msh_Mesh* mesh, gml_ScopedGCBitVect const& entities);
  ~mms_MeshOrderConvertor() override;

  // Convert the entities not yet of the target order; gasket and regular
  // entities together throw before anything changes.
  void ConvertToFirstOrder() override;
  void ConvertToSecondOrder() override;
  // Bring every entity to the order asked (true: second), then change the
  // regular entities into gaskets, or the gaskets into regular ones.
  void ConvertRegularToGasket(bool secondOrder) override;
  void ConvertGasketToRegular(bool secondOrder) override;
  // Every entity to second order; only reinforcement mid-side nodes are
  // placed, node lists are not rebuilt.
  void ConvertRnfToSecondOrder();
  // Flips the second-order line elements of edges that change between an
  // acoustic infinite element ("ACIN2D3", "ACINAX3") and another element.
  void CheckInfAcousticOrientations() const;

  msh_Mesh* Mesh() const { return mesh_; }
  gml_ScopedGCBitVect const& Entities() const { return entities_; }
  // Nodes positioned on the geometry during the current conversion.
  omi_BlkBitVect const& PlacedNodes() const { return *placed_; }

  // ---- steps, public for the module's other parts
  void CollectElementClasses(gml_GeometricComponent const* gc, unsigned scope, std::vector<int>& classes) const;
  bool HasFirstOrderClass(gml_GeometricComponent const* gc, unsigned scope) const;
  bool HasGasketClass(gml_GeometricComponent const* gc, unsigned scope) const;
  void SelectGasketPairs(gml_ScopedGCBitVect& out) const;
  void SelectRegularPairs(gml_ScopedGCBitVect& out) const;
  void SelectFirstOrderPairs(gml_ScopedGCBitVect& out) const;
  void SelectSecondOrderPairs(gml_ScopedGCBitVect& out) const;
  void SetClassesAndTypes();
  void RenumberDiscreteEntityNodes();
  void ClearDiscreteReverseMaps();
  void RunFirstOrderPass();
  void RunSecondOrderPass();

  void RebuildCoedgeNodes(bool secondOrder);
  void RebuildDiscreteCoedge(msh_DCoedge& coedge, bool secondOrder);
  void RebuildFaceNodes(bool secondOrder);
  void RebuildDiscreteFace(msh_DFace& face, bool secondOrder);
  void RebuildCellNodes();
  void ProjectReinforcementMidNodes();
  // Withdraws placements that spoil elements; answers how many elements the
  // withdrawal made acceptable.
  int CheckProjectedElements();
  // The mid-side node of the element's edge from a to b, -1 when the edge
  // has none; an element without such an edge throws.
  int FindMidNode(int a, int b, int element) const;
  bool IsMidSideNode(int node, int element) const;
  void PlaceMidNodeOnCurve(int node, gml_CoedgeGI const* coedge, double t0, double t1);
  bool ElementAcceptsPlacement(int element) const;

private:
  struct Snapshot;
  // Whether the component carries a mesh of its own: line elements on an
  // edge, surface elements on a face, elements in a cell.
  bool HasOwnMesh(gml_GeometricComponent const* gc) const;
  // The elements of a pair (null when it has none).
  std::vector<int> const* PairElements(gml_GeometricComponent const* gc, unsigned scope) const;
  msh_ReinforcementLookup const& Lookup() const;
  // Adds the entities whose answer to the test is `wanted`.
  void Select(bool (mms_MeshOrderConvertor::*test)(gml_GeometricComponent const*, unsigned) const, bool wanted,
              gml_ScopedGCBitVect& out) const;
  // Discrete coedges by edge, discrete faces by face.
  std::vector<int> const& CoedgesOfEdge(gml_EdgeGI const* edge) const;
  std::vector<int> const& FacesOfFace(gml_FaceGI const* face) const;
  void ForgetIndexes() const;
  void ThrowIfMixed(char const* text) const;
  void ProjectAlongEdge(gml_EdgeGI const* edge, msh_DCoedge const& dc, int segments, unsigned scope,
                        std::vector<int> const& elements, std::vector<int> const& classes);
  // Runs a pass; on any failure the mesh, its discrete entities and the
  // placed-node set are put back as they were before it.
  void WithRollback(std::function<void()> const& pass);
  // Empties the placed-node set and the found reinforcement elements.
  void StartConversion();
  void RunOrderConversion(bool toSecond);
  void RunGasketConversion(bool toGasket, bool secondOrder);
  void MarkPlaced(int node);
  bool IsPlaced(int node) const;

  msh_Mesh* mesh_;
  std::unique_ptr<omi_BlkBitVect> placed_;
  gml_ScopedGCBitVect entities_;
  gml_ScopedGCBitVect working_;
  mutable std::unique_ptr<msh_ReinforcementLookup> lookup_;
  mutable std::unique_ptr<std::unordered_map<gml_EdgeGI const*, std::vector<int>>> coedgesOfEdge_;
  mutable std::unique_ptr<std::unordered_map<gml_FaceGI const*, std::vector<int>>> facesOfFace_;
  // The reinforcement elements of scoped pairs, found once per conversion:
  // element numbers survive order conversion, the look-up by nodes does not.
  mutable std::map<std::pair<gml_GeometricComponent const*, unsigned>, std::vector<int>> scoped_;
  // Those found by the construction serve the first conversion.
  bool scopedFresh_ = false;
};
