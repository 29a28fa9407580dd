#pragma once
// The facets of one face as the triangulation kernel takes them: nodes that
// know which geometric entity they come from (a vertex, an edge with its
// curve parameter, or the face) and where they sit in the face's surface
// parameters, triangles counter-clockwise about the face's normal, and the
// surface that every node lies on.
//
// Geometric entities are held as opaque pointers of the geometry model; the
// kernel neither owns nor dereferences them.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "btr_Vec.h"
#include "mem_AllocationOperators.h"

class gml_GeometricComponent;

// A plane through an origin whose parameters are lengths along two
// orthogonal unit directions in it: points and feet in closed form.
struct btr_PlaneFrame {
  btr_Vec origin, uDir, vDir;
  btr_Vec Point(double u, double v) const { return btr_Add(origin, btr_Add(btr_Scale(uDir, u), btr_Scale(vDir, v))); }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const {
    btr_Vec const d = btr_Sub(p, origin);
    u = btr_Dot(d, uDir);
    v = btr_Dot(d, vDir);
    return Point(u, v);
  }
};

// The face's surface, as the kernel evaluates it: points and unit normals
// (oriented as the face; zero where the surface has none, at a pole or an
// apex) at surface parameters, and the foot of a point.
class btr_Surface : public mem_AllocationOperators {
public:
  virtual ~btr_Surface() = default;
  virtual btr_Vec Point(double u, double v) const = 0;
  virtual btr_Vec Normal(double u, double v) const = 0;
  // The point of the surface nearest p, searched from (u, v); writes its
  // parameters back into u and v.
  virtual btr_Vec Project(btr_Vec const& p, double& u, double& v) const = 0;
  // Whether the surface is a plane (projections are exact and cheap).
  virtual bool IsPlane() const { return false; }
  // Whether the surface shrinks to a point at (u, v): an apex or a pole.
  virtual bool Shrinks(double, double) const { return false; }
  // The plane's frame where Point and Project are those of a
  // btr_PlaneFrame; none otherwise.
  virtual std::optional<btr_PlaneFrame> Frame() const { return std::nullopt; }
};

// The plane through an origin with a unit normal; u and v run along two
// unit directions in it.
class btr_PlaneSurface : public btr_Surface {
public:
  // The plane z = c, normal +z (or -z when flipped), u along x, v along y.
  explicit btr_PlaneSurface(double c = 0.0, bool flipped = false);
  btr_PlaneSurface(btr_Vec const& origin, btr_Vec const& uDir,
                   btr_Vec const& vDir);
  btr_Vec Point(double u, double v) const override;
  btr_Vec Normal(double, double) const override { return normal_; }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const override;
  bool IsPlane() const override { return true; }
  std::optional<btr_PlaneFrame> Frame() const override { return frame_; }

private:
  btr_PlaneFrame frame_;
  btr_Vec normal_;
};

// Where a node of the facets comes from.
enum btr_ParentType { btr_PT_Vertex = 0, btr_PT_Edge = 1, btr_PT_Face = 2 };

// A node: its position and its surface parameters.
class btr_Node {
public:
  btr_Node() = default;
  btr_Node(btr_Vec const& xyz, double u, double v) : xyz_(xyz), u_(u), v_(v) {}
  btr_Vec const& Coord() const { return xyz_; }
  double Coord(int i) const { return xyz_[i]; }
  void SetCoord(btr_Vec const& xyz) { xyz_ = xyz; }
  double U() const { return u_; }
  double V() const { return v_; }
  void SetUV(double u, double v) {
    u_ = u;
    v_ = v;
  }

private:
  btr_Vec xyz_{0.0, 0.0, 0.0};
  double u_ = 0.0, v_ = 0.0;
};

// A node with its parent: type (vertex, edge or face), entity and, on an
// edge, the curve parameter (-1e8 elsewhere).
class btr_NativeNode : public btr_Node {
public:
  static constexpr double NoParam = -1e8;
  btr_NativeNode() = default;
  btr_NativeNode(btr_Vec const& xyz, double u, double v, btr_ParentType type,
                 gml_GeometricComponent const* parent, double param = NoParam)
      : btr_Node(xyz, u, v), type_(type), parent_(parent), param_(param) {}
  btr_ParentType ParentType() const { return type_; }
  gml_GeometricComponent const* Parent() const { return parent_; }
  double CurveParam() const { return param_; }
  void SetParent(btr_ParentType type, gml_GeometricComponent const* parent) {
    type_ = type;
    parent_ = parent;
  }
  void SetCurveParam(double t) { param_ = t; }

private:
  btr_ParentType type_ = btr_PT_Face;
  gml_GeometricComponent const* parent_ = nullptr;
  double param_ = NoParam;
};

class btr_Mesh : public mem_AllocationOperators {
public:
  btr_Mesh() = default;
  // Takes the surface.
  explicit btr_Mesh(std::unique_ptr<btr_Surface> surface) : surface_(std::move(surface)) {}
  btr_Mesh(btr_Mesh const&) = delete;
  btr_Mesh& operator=(btr_Mesh const&) = delete;

  void Reserve(int nodes, int triangles);
  int AddNode(btr_NativeNode const& node);
  int AddTriangle(int a, int b, int c);
  int NumNodes() const { return int(nodes_.size()); }
  int NumTriangles() const { return int(triangles_.size()); }
  btr_NativeNode& Node(int i) { return nodes_[std::size_t(i)]; }
  btr_NativeNode const& Node(int i) const { return nodes_[std::size_t(i)]; }
  std::array<int, 3> const& Triangle(int i) const { return triangles_[std::size_t(i)]; }

  btr_Surface const* Surface() const { return surface_.get(); }
  std::unique_ptr<btr_Surface> TakeSurface() { return std::move(surface_); }
  void SetSurface(std::unique_ptr<btr_Surface> surface) { surface_ = std::move(surface); }

  // A surface, at least one triangle, every triangle of three distinct
  // existing nodes.
  bool MeshComplete() const;

private:
  std::unique_ptr<btr_Surface> surface_;
  std::vector<btr_NativeNode> nodes_;
  std::vector<std::array<int, 3>> triangles_;
};
