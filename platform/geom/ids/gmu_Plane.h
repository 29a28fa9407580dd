#pragma once
// Planes, lines and points that stand for entities of a part: gmu_Plane on
// a picked planar face, gmu_StLine on a picked straight edge, gmu_Dot at a
// picked vertex or at a parameter along a picked edge. Each keeps a
// descriptor of its entity and the id of the feature that owns it; its
// regeneration finds the entity again in the part's model and takes the
// plane or line from it, and fails (keeping its values) when the entity is
// gone or no longer planar or straight.
#include <memory>

#include "geu_GeomDescriptor.h"
#include "gsl_Plane.h"

class gmu_Plane : public gsl_Plane {
public:
  static constexpr unsigned TypeId() { return (unsigned(gml_Component) << 16) + 110; }
  gmu_Plane() = default;
  // The face's plane (at its centroid, along its normal, or against it when
  // `flip`); `owner` is the feature that made the face.
  gmu_Plane(gml_FaceGI const& face, int owner, bool flip = false);
  // A stored plane: its values, descriptor, owner and flip.
  gmu_Plane(gsl_Plane const& values, geu_FaceDescriptor const& face, int owner, bool flip = false)
      : gsl_Plane(values), face_(face), owner_(owner), flip_(flip) {}
  std::unique_ptr<gsl_Plane> Copy() const override { return std::make_unique<gmu_Plane>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  bool Regenerate(gml_GeometricModel const* model) override;
  int OwnerFeatureId() const override { return owner_; }
  geu_FaceDescriptor const& Face() const { return face_; }
  // Whether the plane's direction runs against the face's normal.
  bool Flipped() const { return flip_; }
  // Moves the plane's point to the foot of p on the plane.
  void ResetCentroid(gsl_Point const& p);

private:
  geu_FaceDescriptor face_;
  int owner_ = 0;
  bool flip_ = false;
};

class gmu_StLine : public gsl_StLine {
public:
  static constexpr unsigned TypeId() { return (unsigned(gml_Component) << 16) + 111; }
  gmu_StLine() = default;
  // The edge's line (from its start along its tangent); `owner` is the
  // feature that made the edge.
  gmu_StLine(gml_EdgeGI const& edge, int owner);
  gmu_StLine(gsl_StLine const& values, geu_EdgeDescriptor const& edge, int owner)
      : gsl_StLine(values), edge_(edge), owner_(owner) {}
  std::unique_ptr<gsl_StLine> Copy() const override { return std::make_unique<gmu_StLine>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  bool Regenerate(gml_GeometricModel const* model) override;
  int OwnerFeatureId() const override { return owner_; }
  geu_EdgeDescriptor const& Edge() const { return edge_; }

private:
  geu_EdgeDescriptor edge_;
  int owner_ = 0;
};

class gmu_Dot : public gsl_Dot {
public:
  static constexpr unsigned TypeId() { return (unsigned(gml_Component) << 16) + 112; }
  // At the vertex (of instance `instance`; 1000 the part itself).
  gmu_Dot(gml_VertexGI const& vertex, int instance, int owner);
  // At the parameter t of the edge (in the edge's own range).
  gmu_Dot(gml_EdgeGI const& edge, double t, int instance, int owner);
  // A stored dot: its point, method, descriptor, parameter, instance and owner.
  gmu_Dot(gsl_Point const& point, int method, std::unique_ptr<geu_GeomDescriptor> descriptor, double t, int instance,
          int owner);
  gmu_Dot(gmu_Dot const& o);
  gmu_Dot& operator=(gmu_Dot const& o);
  std::unique_ptr<gsl_Dot> Copy() const override { return std::make_unique<gmu_Dot>(*this); }
  int GetMethod() const override { return method_; }
  int InstanceId() const override { return instance_; }
  int OwnerFeatID() const override { return owner_; }
  bool Regenerate(gml_GeometricModel const* model) override;
  // The vertex or edge descriptor (the kind GetMethod names).
  geu_GeomDescriptor const& Descriptor() const { return *descriptor_; }
  geu_VtxDescriptor const* VertexDescriptor() const { return dynamic_cast<geu_VtxDescriptor const*>(descriptor_.get()); }
  geu_EdgeDescriptor const* EdgeDescriptor() const { return dynamic_cast<geu_EdgeDescriptor const*>(descriptor_.get()); }
  double Parameter() const { return t_; }

private:
  int method_;
  std::unique_ptr<geu_GeomDescriptor> descriptor_;
  double t_ = 0.0;
  int instance_;
  int owner_;
};
