#pragma once
// Descriptors: what a feature keeps of a picked cell, face, edge or vertex
// so as to find the same entity again in a regenerated model. A descriptor
// holds the entity's kind and persistent id and a reference point on it.
// FindEntityUnique follows the id through the model's history: an entity
// that kept its id is found; of the pieces it was split into, the one on the
// reference point is found; a deleted entity, or pieces none of which holds
// the point, give null.
//
// Writing a descriptor is the persistence area's: Words(), Point members and
// the kind-specific members below are what it stores.
#include <memory>
#include <utility>
#include <vector>

#include "cls_Uid.h"
#include "cow_String.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "gml_InstanceGC.h"
#include "gsl_Geometry.h"

class geu_GeomDescriptor : public mem_AllocationOperators {
public:
  geu_GeomDescriptor() = default;
  // Describes `gc`, a component of a part (owner 1000) or an instance.
  explicit geu_GeomDescriptor(gml_GeometricComponent const& gc, int owner = ftr_OWNER_ID);
  geu_GeomDescriptor(geu_GeomDescriptor const&) = default;
  geu_GeomDescriptor& operator=(geu_GeomDescriptor const&) = default;
  virtual ~geu_GeomDescriptor() = default;
  virtual std::unique_ptr<geu_GeomDescriptor> Copy() const { return std::make_unique<geu_GeomDescriptor>(*this); }

  // The described component in `model`, or null. A plain descriptor finds
  // nothing. `nearestWhenAmbiguous` takes the piece nearest the reference
  // point when none holds it.
  virtual gml_GeometricComponent* FindEntityUnique(gml_GeometricModel const* model,
                                                   bool nearestWhenAmbiguous = false) const;
  virtual int DynTypeId() const { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 100); }

  gml_FaceGI* FindFaceUnique(gml_GeometricModel const* model) const;
  gml_EdgeGI* FindEdgeUnique(gml_GeometricModel const* model) const;
  gml_VertexGI* FindVertexUnique(gml_GeometricModel const* model) const;
  gml_CellGI* FindCellUnique(gml_GeometricModel const* model) const;

  // Six words: kind, persistent id, index when described, owner, and a pair
  // (the persistent ids of the front and back cell of a face, of the first
  // two faces of an edge; 0 otherwise).
  int Word(int i) const { return words_[i]; }
  void SetWord(int i, int v) { words_[i] = v; }
  std::pair<int, int> Pair() const { return {words_[4], words_[5]}; }
  int EntityKind() const { return words_[0]; }
  int PersistentId() const { return words_[1]; }
  int Owner() const { return words_[3]; }
  int Version() const { return version_; }
  gsl_Point const& ReferencePoint() const { return point_; }

  // Raised when a database-locked part is unlocked: the index word that
  // descriptors stored no longer matches the entities of the regenerated
  // part, and whatever reads it must find entities by id and point instead.
  static void SetOverRideIndex(int on) { overRideIndex_ = on; }
  static int GetOverRideIndex() { return overRideIndex_; }
  void SetReferencePoint(gsl_Point const& p) { point_ = p; }

protected:
  // The shared matching rule of the kinds.
  gml_GeometricComponent* FindByIdAndPoint(gml_GeometricModel const* model, bool nearest) const;

private:
  static inline int overRideIndex_ = 0;
  int version_ = 1;
  int words_[6] = {0, 0, 0, 0, 0, 0};
  int flags_ = 0;
  gsl_Point point_;
  int spare_[2] = {0, 0};
  cls_Uid uid_;
};

// Descriptor of a curve entity.
class geu_CurvDescriptor : public geu_GeomDescriptor {
public:
  using geu_GeomDescriptor::geu_GeomDescriptor;
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_CurvDescriptor>(*this); }

private:
  cls_Uid uid2_;
};

// Descriptor of an edge: also its end vertices' persistent ids, its curve
// kind, its coedge count, its end points and whether it is closed.
class geu_EdgeDescriptor : public geu_CurvDescriptor {
public:
  geu_EdgeDescriptor() = default;
  explicit geu_EdgeDescriptor(gml_EdgeGI const& edge, int owner = ftr_OWNER_ID);
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_EdgeDescriptor>(*this); }
  gml_GeometricComponent* FindEntityUnique(gml_GeometricModel const* model,
                                           bool nearestWhenAmbiguous = false) const override;
  int DynTypeId() const override { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 101); }

  int EdgeWord(int i) const { return edgeWords_[i]; }
  gsl_Point const& StartPoint() const { return start_; }
  gsl_Point const& EndPoint() const { return end_; }
  bool IsClosed() const { return closed_ != 0; }
  // Restores the edge's own data (when a stored descriptor is read).
  void SetEdgeData(int const words[4], gsl_Point const& start, gsl_Point const& end, bool closed) {
    for (int i = 0; i < 4; ++i) edgeWords_[i] = words[i];
    start_ = start;
    end_ = end;
    closed_ = closed ? 1 : 0;
  }

private:
  int edgeWords_[4] = {0, 0, 0, 0};
  gsl_Point start_;
  gsl_Point end_;
  int closed_ = 0;
  cls_Uid uid3_;
};

// Descriptor of a point entity.
class geu_DotDescriptor : public geu_GeomDescriptor {
public:
  using geu_GeomDescriptor::geu_GeomDescriptor;
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_DotDescriptor>(*this); }

private:
  cls_Uid uid2_;
};

// Descriptor of a vertex.
class geu_VtxDescriptor : public geu_DotDescriptor {
public:
  geu_VtxDescriptor() = default;
  explicit geu_VtxDescriptor(gml_VertexGI const& v, int owner = ftr_OWNER_ID) : geu_DotDescriptor(v, owner) {}
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_VtxDescriptor>(*this); }
  gml_GeometricComponent* FindEntityUnique(gml_GeometricModel const* model,
                                           bool nearestWhenAmbiguous = false) const override;
  int DynTypeId() const override { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 102); }

private:
  cls_Uid uid3_;
};

// Descriptor of a face: a picked face, or a face yet to be made that is
// described by the edges it is to span (the sides of a patch, the profile
// of a sweep). Such a descriptor keeps one edge descriptor per edge, in the
// order given, and finds no face.
class geu_FaceDescriptor : public geu_GeomDescriptor {
public:
  geu_FaceDescriptor() = default;
  explicit geu_FaceDescriptor(gml_FaceGI const& f, int owner = ftr_OWNER_ID) : geu_GeomDescriptor(f, owner) {}
  // The n picked coedges (null entries skipped), each with its instance;
  // the descriptor's owner is the first edge's instance.
  geu_FaceDescriptor(int n, gml_BaseIGC<gml_CoedgeGI> const* edges);
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_FaceDescriptor>(*this); }
  gml_GeometricComponent* FindEntityUnique(gml_GeometricModel const* model,
                                           bool nearestWhenAmbiguous = false) const override;
  int DynTypeId() const override { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 103); }

  int NumEdges() const { return int(edges_.size()); }
  geu_EdgeDescriptor const& EdgeDescriptor(int i) const { return edges_[std::size_t(i)]; }
  void AddEdgeDescriptor(geu_EdgeDescriptor const& d) { edges_.push_back(d); }
  // The described edges found in `model`, as their first coedges, in order;
  // an edge not found is left out. Returns how many were found.
  int FindEdges(gml_GeometricModel const* model, std::vector<gml_CoedgeGI*>& coedges) const;
  // Describes the edges of the n coedges found (in the order FindEdges gave
  // them) afresh, so that their reference and end points follow the edges
  // as they are now. Nothing changes unless n is the number of edges.
  void UpdateEdgeVertexPoints(gml_CoedgeGI* const* coedges, int n);

private:
  std::vector<geu_EdgeDescriptor> edges_;
};

// Descriptor of a face whose surface a feature uses (to extend it, ...).
class geu_SurfDescriptor : public geu_FaceDescriptor {
public:
  geu_SurfDescriptor() = default;
  explicit geu_SurfDescriptor(gml_FaceGI const& f, int owner = ftr_OWNER_ID) : geu_FaceDescriptor(f, owner) {}
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_SurfDescriptor>(*this); }
  int DynTypeId() const override { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 105); }
};

// Descriptor of a cell.
class geu_CellDescriptor : public geu_GeomDescriptor {
public:
  geu_CellDescriptor() = default;
  explicit geu_CellDescriptor(gml_CellGI const& c, int owner = ftr_OWNER_ID) : geu_GeomDescriptor(c, owner) {}
  std::unique_ptr<geu_GeomDescriptor> Copy() const override { return std::make_unique<geu_CellDescriptor>(*this); }
  gml_GeometricComponent* FindEntityUnique(gml_GeometricModel const* model,
                                           bool nearestWhenAmbiguous = false) const override;
  int DynTypeId() const override { return TypeId(); }
  static int TypeId() { return typ_ArchCompTable::TypeId(gml_Component, 104); }
};

// A new descriptor of the component's kind (null for shells, loops and
// coedges).
std::unique_ptr<geu_GeomDescriptor> geu_MakeDescriptor(gml_GeometricComponent const& gc, int owner = ftr_OWNER_ID);

// A vertex or edge descriptor as one line of text (for holders that keep
// texts, such as a sketch's ties to the model), and back: null when the
// text is not such a line. Values survive exactly.
cow_String geu_DescriptorText(geu_GeomDescriptor const& d);
std::unique_ptr<geu_GeomDescriptor> geu_DescriptorFromText(cow_String const& text);
