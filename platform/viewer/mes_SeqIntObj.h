#pragma once
// The mesh entity sequences of a part or instance ("nodes", "elements").
// Index i is the node or element of 0-based index i of the mesh.
#include <unordered_map>

#include "brp_EntitySeq.h"
#include "gme_Mesh.h"
#include "omu_ItemMembers.h"

// The nodes or the elements of a mesh (a shared copy of it).
class mes_SeqSource : public brp_SeqSource {
public:
  // `mesh` may be null: no entities.
  mes_SeqSource(int hitKind, std::shared_ptr<gme_Mesh const> mesh, omu_Shortcut const& repository,
                cow_String const& instanceName);
  gme_Mesh const* Mesh() const { return mesh_.get(); }
  int Count() const override;
  std::unique_ptr<omu_InterfaceObj> MakeEntity(int index) const override;
  // The node at the point, or the element whose box holds the point and
  // whose centroid is nearest; `normal` is not used.
  int FindAt(double const point[3], double const* normal) const override;
  // A node's coordinates, an element's centroid.
  void PointOn(int index, double point[3]) const override;
  double Tolerance() const { return tolerance_; }

private:
  void BuildGrid() const;
  long long Key(long long i, long long j, long long k) const;
  std::shared_ptr<gme_Mesh const> mesh_;
  double tolerance_ = 1e-12;
  // A uniform grid of the nodes (or of the element boxes), built at the
  // first search.
  mutable bool built_ = false;
  mutable double origin_[3] = {0, 0, 0};
  mutable double cell_ = 1.0;
  mutable std::unordered_map<long long, std::vector<int>> grid_;
  mutable std::vector<double> boxes_;  // elements: lo[3], hi[3] each
};

// A node: members "index", "label", "coordinates", "pointOn",
// "instanceName".
class mes_NodeIntObj : public brp_EntityIntObj {
public:
  mes_NodeIntObj(std::shared_ptr<brp_SeqSource const> source, int index);
  omu_Owned GetLabel();
  omu_Owned GetCoordinates();
  static memberTable const members[];
};

// An element: members "index", "label", "type", "connectivity" (the node
// indices), "elementEdges" and "elementFaces" (tuples of its edges and
// faces), "pointOn" (its centroid), "instanceName".
class mes_ElementIntObj : public brp_EntityIntObj {
public:
  mes_ElementIntObj(std::shared_ptr<brp_SeqSource const> source, int index);
  omu_Owned GetLabel();
  omu_Owned GetType();
  omu_Owned GetConnectivity();
  omu_Owned GetElementEdges();
  omu_Owned GetElementFaces();
  static memberTable const members[];
};

// An edge of an element: "index" is the element's, "edge" the edge's code
// in the element (face * 4 + edge, the face 0 of a shell), "nodes" its
// nodes (the two ends, then a midside node).
class mes_ElemEdgeIntObj : public brp_EntityIntObj {
public:
  mes_ElemEdgeIntObj(std::shared_ptr<brp_SeqSource const> source, int element, int edge);
  // The edge's code in the mesh: element * 32 + edge.
  int Code() const { return Index() * 32 + edge_; }
  omu_Owned GetEdge();
  omu_Owned GetNodes();
  omu_Owned Copy() const override { return std::make_unique<mes_ElemEdgeIntObj>(Source(), Index(), edge_); }
  bool operator==(omu_Primitive const& o) const override;
  static memberTable const members[];

private:
  int edge_;
};

// A face of an element: "index" is the element's, "face" the face's number
// in the element (0-based), "nodes" its nodes (corners first).
class mes_ElemFaceIntObj : public brp_EntityIntObj {
public:
  mes_ElemFaceIntObj(std::shared_ptr<brp_SeqSource const> source, int element, int face);
  // The face's code in the mesh: element * 8 + face.
  int Code() const { return Index() * 8 + face_; }
  omu_Owned GetFace();
  omu_Owned GetNodes();
  omu_Owned Copy() const override { return std::make_unique<mes_ElemFaceIntObj>(Source(), Index(), face_); }
  bool operator==(omu_Primitive const& o) const override;
  static memberTable const members[];

private:
  int face_;
};

// A sequence of nodes or of elements. Their members "index", "label",
// "coordinates", "type" and "connectivity" read in bulk.
class mes_SeqIntObj : public brp_EntitySeqIntObj, private omu_ItemMembers {
public:
  mes_SeqIntObj(int kind, std::vector<Item> items) : brp_EntitySeqIntObj(kind, std::move(items)) {}
  explicit mes_SeqIntObj(std::shared_ptr<brp_SeqSource const> const& source) : brp_EntitySeqIntObj(source) {}
  omu_ItemMembers const* ItemMembers() const override { return this; }

protected:
  std::unique_ptr<brp_EntitySeqIntObj> MakeSequence(std::vector<Item> items) const override {
    return std::make_unique<mes_SeqIntObj>(Kind(), std::move(items));
  }

private:
  Value ItemMember(int index, std::string_view name) const override;
};
