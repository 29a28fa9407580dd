// Node placement of the structured rectangle region on curved faces: the
// grid-row placement (copies of side 0 carried along side 1 by local frames
// on a torus) and the seam-row placement (rows stepped along the face's
// parameter from both ends on cones and spheres), and the sampled test that
// the nodes of a grid lie on the face.
#include <array>
#include <cmath>
#include <vector>

#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"

namespace {
gsl_Point NodeAt(bme_NodeData const& nd, int i) {
  double const* c = nd.Coords(i);
  return {c[0], c[1], c[2]};
}

double Det(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c) { return a.Dot(b.Cross(c)); }

// Three unit vectors at a point: towards a point of the face a step ahead
// along the chosen parameter, towards one a step behind, and their cross
// product. Not orthogonal.
struct Frame {
  gsl_Point c;
  gsl_Vector e1, e2, e3;
  double det = 0.0;
  bool ok = false;

  Frame(gsl_Point const& at, gsl_Point const& ahead, gsl_Point const& behind) : c(at) {
    e1 = (ahead - at).Normalized();
    e2 = (behind - at).Normalized();
    e3 = e1.Cross(e2).Normalized();
    det = Det(e1, e2, e3);
    // A determinant of about zero refuses the frame.
    ok = !(std::fabs(det - 1e-12) <= 1e-8);
  }
  // Local coordinates of p by Cramer's rule.
  void Local(gsl_Point const& p, double out[3]) const {
    gsl_Vector d = p - c;
    out[0] = Det(d, e2, e3) / det;
    out[1] = Det(e1, d, e3) / det;
    out[2] = Det(e1, e2, d) / det;
  }
  gsl_Point At(double const l[3]) const { return c + e1 * l[0] + e2 * l[1] + e3 * l[2]; }
};

// The frame at a point of the face, stepping the chosen parameter by the
// given offsets.
Frame FrameAt(gml_FaceGI const* face, gsl_Point const& p, bool alongU, double ahead, double behind) {
  double u, v;
  face->ClosestPoint(p, &u, &v);
  gsl_Point a = alongU ? face->PointAt(u + ahead, v) : face->PointAt(u, v + ahead);
  gsl_Point b = alongU ? face->PointAt(u + behind, v) : face->PointAt(u, v + behind);
  return Frame(p, a, b);
}

// The corner frame's offsets: a third of the parameter's range ahead and
// behind, wrapping round the range.
void CornerOffsets(gml_FaceGI const* face, gsl_Point const& p, bool alongU, double& ahead, double& behind) {
  gml_Range fu, fv;
  face->ParamRange(fu, fv);
  gml_Range const& r = alongU ? fu : fv;
  double u, v;
  face->ClosestPoint(p, &u, &v);
  double value = alongU ? u : v, step = r.Length() / 3;
  double a = value + step, b = value - step;
  if (a > r.high) a = r.low + step - (r.high - value);
  if (b < r.low) b = value - r.low + (r.high - step);
  ahead = a - value;
  behind = b - value;
}
}  // namespace

bool mms_MRTopRect::NodesLieOnFace(msh_Mesh2D const& mesh, std::vector<int> const& grid) const {
  mms_SideCurve s0 = sides_[0], s1 = sides_[1];
  s0.DistributeNodes();
  s1.DistributeNodes();
  if (s0.NumNodes() <= 2 || s1.NumNodes() <= 2) return true;
  int const columns = s0.NumNodes();
  if (grid.empty() || int(grid.size()) % columns != 0) return true;
  int const rows = int(grid.size()) / columns;
  double const tol = 0.1 * GetMinNodeSpacing();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int start = 1;
  for (int j = 1; j < rows; j += 3, start = start + 1 < columns ? start + 1 : 1)
    for (int k = start; k < columns; k += 3) {
      gsl_Point p = NodeAt(nd, grid[std::size_t(j * columns + k)]);
      if (p.Distance(face_->ClosestPoint(p)) > tol) return false;
    }
  return true;
}

bool mms_MRTopRect::GridRowPlacementApplies(msh_Mesh2D const& mesh, std::vector<int> const& grid) const {
  if (!improveMesh_ || face_->SurfaceKind() != gml_TorusSurface) return false;
  if (kind_ == mms_TRK_SeamedLoop) return true;
  return kind_ == mms_TRK_FourSided && !NodesLieOnFace(mesh, grid);
}

void mms_MRTopRect::ApplyGridRowPlacement(msh_Mesh2D& mesh, std::vector<int> const& grid) {
  bool alongU = true;
  if (!SideRunsAlongU(alongU)) return;
  mms_SideCurve s0 = sides_[0], s1 = sides_[1], s2 = sides_[2];
  if (!s0.DistributeNodes() || !s1.DistributeNodes() || !s2.DistributeNodes()) return;
  int const columns = s0.NumNodes();
  if (grid.empty() || int(grid.size()) % columns != 0) return;
  int const rows = int(grid.size()) / columns;
  if (rows != s1.NumNodes() || s2.NumNodes() != columns) return;
  // Sides 1 and 3 must be lines of one value of the chosen parameter.
  if (kind_ == mms_TRK_FourSided) {
    gml_Range fu, fv;
    face_->ParamRange(fu, fv);
    double const tol = std::max(std::fabs((alongU ? fu : fv).Length()) / 100, 0.0001);
    for (int side : {1, 3}) {
      mms_SideCurve s = sides_[side];
      s.DistributeNodes();
      double first = 0.0;
      for (int k = 0; k < s.NumNodes(); ++k) {
        double u, v;
        face_->ClosestPoint(s.NodePosition(k), &u, &v);
        double t = alongU ? u : v;
        if (k == 0) first = t;
        if (std::fabs(t - first) > tol) return;
      }
    }
  }
  double ahead, behind;
  gsl_Point const corner = s1.NodePosition(0);
  CornerOffsets(face_, corner, alongU, ahead, behind);
  Frame const base = FrameAt(face_, corner, alongU, ahead, behind);
  if (!base.ok) return;
  bool uniform;
  if (!uniformGridKnown_) {
    uniform = HasUniformFaceGrid();
    SetProjectNodes(!uniform);
  } else
    uniform = !ProjectNodes();
  bme_NodeData& nd = mesh.GetNodeData();
  std::vector<double> local(std::size_t(columns) * 3);
  for (int k = 0; k < columns; ++k) base.Local(s0.NodePosition(k), &local[std::size_t(k) * 3]);
  std::vector<gsl_Point> first(grid.size());
  for (int j = 1; j + 1 < rows; ++j) {
    Frame const row = FrameAt(face_, s1.NodePosition(j), alongU, ahead, behind);
    if (!row.ok) return;
    for (int k = 1; k + 1 < columns; ++k) {
      int id = grid[std::size_t(j * columns + k)];
      if (nd.Kind(id) != 0) continue;
      gsl_Point p = row.At(&local[std::size_t(k) * 3]);
      first[std::size_t(j * columns + k)] = p;
      nd.SetCoords(id, p.x(), p.y(), p.z());
    }
  }
  if (uniform) return;
  // Not uniform: blend with the same carried from the opposite side.
  gsl_Point const end = s1.NodePosition(rows - 1);
  double ahead2, behind2;
  CornerOffsets(face_, end, alongU, ahead2, behind2);
  Frame const top = FrameAt(face_, end, alongU, ahead2, behind2);
  if (!top.ok) return;
  for (int k = 0; k < columns; ++k) top.Local(s2.NodePosition(k), &local[std::size_t(k) * 3]);
  for (int j = 1; j + 1 < rows; ++j) {
    Frame const row = FrameAt(face_, s1.NodePosition(j), alongU, ahead2, behind2);
    if (!row.ok) return;
    double const J = double(j) / rows;
    for (int k = 1; k + 1 < columns; ++k) {
      int id = grid[std::size_t(j * columns + k)];
      if (nd.Kind(id) != 0) continue;
      gsl_Point q = row.At(&local[std::size_t(k) * 3]);
      gsl_Point const& p = first[std::size_t(j * columns + k)];
      nd.SetCoords(id, (1 - J) * p.x() + J * q.x(), (1 - J) * p.y() + J * q.y(), (1 - J) * p.z() + J * q.z());
    }
  }
}

bool mms_MRTopRect::SeamRowPlacementApplies() const {
  int k = face_->SurfaceKind();
  return improveMesh_ && (k == gml_ConeSurface || k == gml_SphereSurface) &&
         (kind_ == mms_TRK_SeamedLoop || kind_ == mms_TRK_TwoLoopRing);
}

void mms_MRTopRect::ApplySeamRowPlacement(msh_Mesh2D& mesh, std::vector<int> const& grid) const {
  bool alongU = true;
  if (!SideRunsAlongU(alongU)) return;
  mms_SideCurve s0 = sides_[0];
  if (!s0.DistributeNodes()) return;
  int const columns = s0.NumNodes();
  if (grid.empty() || int(grid.size()) % columns != 0) return;
  int const r = int(grid.size()) / columns;
  if (r < 3) return;
  bme_NodeData& nd = mesh.GetNodeData();
  auto params = [&](int id, double& u, double& v) { face_->ClosestPoint(NodeAt(nd, id), &u, &v); };
  // The cross parameter of the first node of every row.
  std::vector<double> t(static_cast<std::size_t>(r));
  for (int i = 0; i < r; ++i) {
    double u, v;
    params(grid[std::size_t(i * columns)], u, v);
    t[std::size_t(i)] = alongU ? v : u;
  }
  for (int g = 0; g + 1 < columns; ++g) {
    double ub, vb, ut, vt;
    params(grid[std::size_t(g)], ub, vb);
    params(grid[std::size_t((r - 1) * columns + g)], ut, vt);
    for (int i = 1; i + 1 < r; ++i) {
      int id = grid[std::size_t(i * columns + g)];
      if (nd.Kind(id) != 0) continue;
      double up = t[std::size_t(i)] - t[0], down = t[std::size_t(r) - 1] - t[std::size_t(i)];
      gsl_Point p1 = alongU ? face_->PointAt(ub, vb + up) : face_->PointAt(ub + up, vb);
      gsl_Point p2 = alongU ? face_->PointAt(ut, vt - down) : face_->PointAt(ut - down, vt);
      double const w = double(i) / r;
      nd.SetCoords(id, (1 - w) * p1.x() + w * p2.x(), (1 - w) * p1.y() + w * p2.y(), (1 - w) * p1.z() + w * p2.z());
    }
  }
}

namespace {
// Whether every quadrilateral of the mesh is strictly convex, turning as
// `normal`: then either diagonal cuts it into two triangles of that turn.
bool QuadsConvex(msh_Mesh2D const& mesh, gsl_Vector const& normal) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.GetClass(e)->NumNodesPerElement() != 4) continue;
    int const* c = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      gsl_Point const at = NodeAt(nd, c[k]);
      if ((NodeAt(nd, c[(k + 1) % 4]) - at).Cross(NodeAt(nd, c[(k + 3) % 4]) - at).Dot(normal) <= 0.0) return false;
    }
  }
  return true;
}

// The turn of the mesh's quadrilaterals taken together.
gsl_Vector QuadsTurn(msh_Mesh2D const& mesh) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  bme_ElementData const& ed = mesh.ConstGetElementData();
  gsl_Vector sum(0.0, 0.0, 0.0);
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.GetClass(e)->NumNodesPerElement() != 4) continue;
    int const* c = ed.Connectivity(e);
    sum = sum + (NodeAt(nd, c[2]) - NodeAt(nd, c[0])).Cross(NodeAt(nd, c[3]) - NodeAt(nd, c[1]));
  }
  return sum;
}

// A closed row moved half a step round keeps its seam node, so its first
// side spans a step and a half and its chord cuts into the face deeper
// than the other sides do. A node half a step from the seam node (at
// `middles`, one for each row's seam node and first node in `sides`,
// projected onto the face with the others) splits each quad on the side
// into a quad and a triangle: every node of the row but the seam's then
// stands half a step round, and no side of it is longer than a step.
void SplitSeamSides(msh_Mesh2D& mesh, std::vector<std::array<int, 2>> const& sides,
                    std::vector<gsl_Point> const& middles) {
  bme_NodeData& nd = mesh.GetNodeData();
  bme_ElementData& ed = mesh.GetElementData();
  std::vector<int> row(std::size_t(nd.NumNodes()), -1), added(sides.size());
  for (std::size_t r = 0; r < sides.size(); ++r) {
    row[std::size_t(sides[r][1])] = int(r);
    added[r] = nd.Append(middles[r].x(), middles[r].y(), middles[r].z());
    // The first node's parameters, near the middle's, until it is projected.
    if (double const* uv = nd.Parameters(sides[r][1])) nd.SetParameters(added[r], uv[0], uv[1], 0.0);
  }
  std::vector<int> triangles;
  for (int e = 0, count = ed.NumElements(); e < count; ++e) {
    int cls = 0, index = 0;
    ed.GetClassAndElemIndex(e, cls, index);
    if (ed.Class(cls).NumNodesPerElement() != 4) continue;
    int* c = ed.MutableClass(cls).MutableConnectivity(index);
    for (int k = 0; k < 4; ++k) {
      int const r = c[k] < int(row.size()) ? row[std::size_t(c[k])] : -1;
      if (r < 0) continue;
      int const seam = sides[std::size_t(r)][0], next = c[(k + 1) % 4], last = c[(k + 3) % 4];
      // The quad's turn kept: seam, middle, next and middle, first, next;
      // or last, middle, seam and last, first, middle.
      if (last == seam) triangles.insert(triangles.end(), {added[std::size_t(r)], c[k], next});
      if (next == seam) triangles.insert(triangles.end(), {last, c[k], added[std::size_t(r)]});
      if (last == seam || next == seam) c[k] = added[std::size_t(r)];
      break;
    }
  }
  if (!triangles.empty())
    ed.AddClass(bme_ElementClass::ConstructObject(int(triangles.size() / 3), "S3", triangles));
}
}  // namespace

bool mms_MRTopRect::StaggerRows(msh_Mesh2D& mesh) const {
  // A flat four-sided face: its rows lined up hold four nodes on a circle
  // at every cell, which a tetrahedral mesher filling the boundary meets
  // as degenerate cases.
  bool const flat = kind_ == mms_TRK_FourSided && face_->IsPlanar();
  if (!flat && (kind_ != mms_TRK_SeamedLoop || face_->IsPlanar())) return false;
  bme_NodeData& nd = mesh.GetNodeData();
  int const columns = sides_[0].NumNodes();
  if (columns < 4 || grid_.empty() || int(grid_.size()) % columns != 0) return false;
  int const rows = int(grid_.size()) / columns;
  auto node = [&](int j, int k) { return grid_[std::size_t(j * columns + k)]; };
  // Closed rows: each starts and ends on its seam node; open rows on the
  // nodes of two sides.
  for (int j = 0; j < rows; ++j) {
    for (int end : {node(j, 0), node(j, columns - 1)})
      if (end < 0 || end >= nd.NumNodes()) return false;
    if (!flat && node(j, 0) != node(j, columns - 1)) return false;
  }
  gsl_Vector const turn = flat ? QuadsTurn(mesh) : gsl_Vector(0.0, 0.0, 0.0);
  // A flat face's rows move a quarter column: the cells at the rows' ends
  // keep angles of 37 degrees and more where half a column leaves 27.
  double const step = flat ? 0.25 : 0.5;
  std::vector<gsl_Point> moved;
  std::vector<int> ids;
  // Row j's inner nodes a step towards their next (towards their last
  // where `back`).
  auto move = [&](int j, bool back) {
    for (int k = 1; k + 1 < columns; ++k) {
      int const a = node(j, k), b = node(j, back ? k - 1 : k + 1);
      if (a < 0 || a >= nd.NumNodes() || b < 0 || b >= nd.NumNodes() || nd.Kind(a) != 0) return false;
      ids.push_back(a);
      moved.push_back(NodeAt(nd, a) + (NodeAt(nd, b) - NodeAt(nd, a)) * step);
    }
    return true;
  };
  // The seam node and first node of each closed row moved, and the middle
  // of the side between them before the move.
  std::vector<std::array<int, 2>> seamSides;
  std::vector<gsl_Point> middles;
  for (int j = 1; j + 1 < rows; j += 2) {
    if (!flat) {
      seamSides.push_back({node(j, 0), node(j, 1)});
      middles.push_back(NodeAt(nd, node(j, 0)) + (NodeAt(nd, node(j, 1)) - NodeAt(nd, node(j, 0))) * 0.5);
    }
    if (!move(j, false)) return false;
  }
  // An odd count of flat bands: the last between two rows lined up but
  // for its last inner row moved back.
  if (flat && rows % 2 == 0 && rows >= 4 && !move(rows - 2, true)) return false;
  if (ids.empty()) return false;
  bme_NodeData const before = nd;
  for (std::size_t i = 0; i < ids.size(); ++i) nd.SetCoords(ids[i], moved[i].x(), moved[i].y(), moved[i].z());
  if (flat) {
    if (QuadsConvex(mesh, turn)) return true;
    nd = before;
    return false;
  }
  bme_ElementData const elements = mesh.ConstGetElementData();
  SplitSeamSides(mesh, seamSides, middles);
  ProjectInteriorNodes(mesh);
  if (MeshLiesOnFace(mesh)) return true;
  mesh.GetNodeData() = before;
  mesh.GetElementData() = elements;
  return false;
}
