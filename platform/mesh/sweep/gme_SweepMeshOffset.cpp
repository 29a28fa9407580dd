#include "gme_SweepMeshOffset.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bme_ElementData.h"
#include "gme_Mesh.h"
#include "gme_NormalOffsetEvaluator.h"
#include "gsl_Geometry.h"
#include "nex_Exception.h"
#include "shp_Topology.h"

namespace {

struct Face {
  int corners[4];
  int count;
  gsl_Vector normal;  // unit, the side's own
};

[[noreturn]] void Refuse(char const* why) {
  NEX_THROW(nex_TextException(atr_String((std::string("gme_SweepMeshOffset: ") + why).c_str())));
}

gsl_Vector At(bme_NodeData const& nodes, int n) {
  double const* p = nodes.Coords(n);
  return {p[0], p[1], p[2]};
}

// The picked face as its side's corners and normal.
Face TakeFace(gme_Mesh const& mesh, unsigned element, unsigned faceIndex) {
  gme_OffsetFace taken;
  int const count = gme_TakeOffsetFace(mesh, element, faceIndex, taken);
  if (count < 0) Refuse("no such element face");
  if (count == 0) Refuse("an offset face must be a triangle or a quadrilateral");
  Face face{};
  face.count = count;
  std::copy(taken.corners, taken.corners + count, face.corners);
  face.normal = gsl_Vector(taken.normal[0], taken.normal[1], taken.normal[2]);
  return face;
}

int ClassOf(bme_ElementData& data, char const* type) {
  int const cls = data.FindClass(type);
  return cls >= 0 ? cls : data.AddClass(std::make_unique<bme_ElementClass>(type));
}
}  // namespace

gme_SweepMeshOffset::gme_SweepMeshOffset(gme_Mesh* mesh, bme_FEMFaceList const& faces, int numLayers,
                                         double totalThickness, double initialOffset, gme_OffsetType meshType,
                                         gme_OffsetOrient direction, bool shareNodes, bool constantThicknessCorners,
                                         bool regionFlag)
    : mesh_(mesh),
      faces_(faces),
      numLayers_(numLayers),
      totalThickness_(totalThickness),
      initialOffset_(initialOffset),
      type_(meshType),
      direction_(direction),
      shareNodes_(shareNodes),
      constantThicknessCorners_(constantThicknessCorners),
      regionFlag_(regionFlag) {}

int gme_SweepMeshOffset::GenerateOffsetMesh() {
  if (!mesh_ || faces_.IsEmpty()) Refuse("no face to offset");
  if (numLayers_ < 1) Refuse("the layer count must be 1 or more");
  if (!std::isfinite(totalThickness_) || totalThickness_ < 0 || !std::isfinite(initialOffset_) || initialOffset_ < 0)
    Refuse("thicknesses must be finite and not negative");
  // Everything that can fail is read before the mesh changes.
  std::vector<Face> faces;
  faces.reserve(faces_.Count());
  bme_FEMFaceListTrav trav(faces_);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    if (int(f.Element()) >= mesh_->NumElements()) Refuse("no such element face");
    faces.push_back(TakeFace(*mesh_, f.Element(), f.Face()));
  }
  int const numNodes = mesh_->NumNodes();
  std::vector<int> base(std::size_t(numNodes), -1);  // mesh node -> base node
  std::vector<int> baseNodes;
  std::vector<gsl_Vector> normal;
  std::size_t const corners = std::min(std::size_t(numNodes), 4 * faces.size());
  baseNodes.reserve(corners);
  normal.reserve(corners);
  std::vector<double> lowest;  // min over the node's faces of n . n_f
  for (Face const& face : faces)
    for (int k = 0; k < face.count; ++k) {
      int& b = base[std::size_t(face.corners[k])];
      if (b < 0) {
        b = int(baseNodes.size());
        baseNodes.push_back(face.corners[k]);
        normal.emplace_back();
      }
      normal[std::size_t(b)] = normal[std::size_t(b)] + face.normal;
    }
  for (gsl_Vector& n : normal) {
    double const len = n.Length();
    if (!(len > 1e-9)) Refuse("the face normals cancel at a node");
    n = gsl_Vector(n.x() / len, n.y() / len, n.z() / len);
  }
  if (constantThicknessCorners_) {
    lowest.assign(baseNodes.size(), 1.0);
    for (Face const& face : faces)
      for (int k = 0; k < face.count; ++k) {
        std::size_t const b = std::size_t(base[std::size_t(face.corners[k])]);
        lowest[b] = std::min(lowest[b], normal[b].Dot(face.normal));
      }
    for (std::size_t b = 0; b < normal.size(); ++b) {
      double const scale = 1.0 / std::max(lowest[b], 0.25);
      normal[b] = normal[b] * scale;
    }
  }

  bool const solid = type_ == gme_SOLID;
  int const nodeLayers = solid ? numLayers_ + 1 : numLayers_;
  double const step =
      solid ? totalThickness_ / numLayers_ : (numLayers_ > 1 ? totalThickness_ / (numLayers_ - 1) : 0.0);
  bool const onFaces = initialOffset_ == 0.0;
  bme_NodeData& nodes = mesh_->GetNodeData();
  bme_ElementData& data = mesh_->GetElementData();
  nodes.Reserve(numNodes + int(baseNodes.size()) * nodeLayers * (direction_ == gme_BOTH ? 2 : 1));
  std::size_t const nb = baseNodes.size();
  // The mesh node of base node b in node layer k of a stack: row k of `layer`.
  std::vector<int> layer(nb * std::size_t(nodeLayers));
  std::vector<int> sharedBase;  // layer 0 made by the first stack, on the faces
  int made = 0;
  std::size_t quadFaces = 0;
  for (Face const& face : faces) quadFaces += face.count == 4 ? 1 : 0;
  // Runs of elements of one class go over in blocks, in the order made.
  constexpr std::size_t kBlock = 4096;
  std::vector<int> rows, labels;
  rows.reserve(kBlock * 8);
  labels.reserve(kBlock);
  int runClass = -1;
  auto flush = [&] {
    if (!labels.empty()) data.AppendElements(runClass, int(labels.size()), rows.data(), labels.data());
    rows.clear();
    labels.clear();
  };
  for (double sense : {1.0, -1.0}) {
    if ((sense > 0 && direction_ == gme_INWARD) || (sense < 0 && direction_ == gme_OUTWARD)) continue;
    for (int k = 0; k < nodeLayers; ++k) {
      int* row = &layer[std::size_t(k) * nb];
      if (k == 0 && onFaces && !sharedBase.empty()) {
        std::copy(sharedBase.begin(), sharedBase.end(), row);
        continue;
      }
      if (k == 0 && onFaces && shareNodes_) {
        std::copy(baseNodes.begin(), baseNodes.end(), row);
      } else {
        double const d = sense * (initialOffset_ + k * step);
        for (std::size_t b = 0; b < nb; ++b) {
          gsl_Vector const p = At(nodes, baseNodes[b]) + normal[b] * d;
          row[b] = nodes.Append(p.x(), p.y(), p.z());
        }
      }
      if (k == 0 && onFaces) sharedBase.assign(row, row + nb);
    }
    // Elements: a solid's bottom faces the stack (its corners turn about the
    // stack's direction), a shell keeps its face's orientation.
    bool const reverse = solid && sense < 0;
    int const quadClass = ClassOf(data, solid ? "C3D8R" : "S4R");
    int const triClass = ClassOf(data, solid ? "C3D6" : "S3R");
    int const stacked =
        nodeLayers - (solid ? 1 : 0) - (!solid && onFaces && sense < 0 && direction_ == gme_BOTH ? 1 : 0);
    data.ReserveAppend(quadClass, int(quadFaces) * stacked);
    data.ReserveAppend(triClass, int(faces.size() - quadFaces) * stacked);
    for (Face const& face : faces) {
      int order[4];
      for (int c = 0; c < face.count; ++c) {
        int const from = reverse ? (face.count - c) % face.count : c;
        order[c] = base[std::size_t(face.corners[from])];
      }
      int const cls = face.count == 4 ? quadClass : triClass;
      for (int k = 0; k + (solid ? 1 : 0) < nodeLayers; ++k) {
        if (!solid && k == 0 && onFaces && sense < 0 && direction_ == gme_BOTH) continue;  // made once
        int conn[8];
        int const* low = &layer[std::size_t(k) * nb];
        for (int c = 0; c < face.count; ++c) conn[c] = low[order[c]];
        if (solid) {
          int const* high = &layer[std::size_t(k + 1) * nb];
          for (int c = 0; c < face.count; ++c) conn[face.count + c] = high[order[c]];
        }
        if (cls != runClass || labels.size() >= kBlock) {
          flush();
          runClass = cls;
        }
        rows.insert(rows.end(), conn, conn + (solid ? 2 : 1) * face.count);
        labels.push_back(0);
        ++made;
      }
    }
    flush();
  }
  mesh_->InvalidateMeshData();
  return made;
}
