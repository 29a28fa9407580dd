#pragma once
// Checks of mapped meshes on curved faces, shared by the tests that mesh
// bodies built in code and bodies read from files: a face either meshes
// validly (every corner turning the same way as the face normal, every
// inner edge used twice in opposite directions, the face's area, every node
// on the face) or fails with its outcome record; it never throws for want
// of discrete sides and never comes back folded.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <BRepClass_FaceClassifier.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"

namespace mms_curved {

// What a check needs of the face: whether a point lies on it and its
// normal there.
struct FaceOracle {
  std::function<bool(gsl_Point const&)> contains;
  std::function<gsl_Vector(gsl_Point const&)> normal;
};

inline FaceOracle OracleOf(gml_FaceGI const* face) {
  return {[face](gsl_Point const& p) {
            BRepClass_FaceClassifier c(TopoDS::Face(face->Shape()), gp_Pnt(p.x(), p.y(), p.z()), 1e-6);
            return c.State() == TopAbs_IN || c.State() == TopAbs_ON;
          },
          [face](gsl_Point const& p) { return face->NormalAtPoint(p); }};
}

// Why a mesh of the face is not valid, or "". The mesh's area may differ
// from the face's by `shortfall` (a share): chords cut across the face
// and warped quadrilaterals bulge out of it.
inline std::string FaceMeshFault(msh_Mesh const& m, gml_FaceGI const* face, FaceOracle const& oracle, double shortfall) {
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  auto at = [&](int i) {
    double const* c = nd.Coords(i);
    return gsl_Point(c[0], c[1], c[2]);
  };
  std::vector<gsl_Vector> normal;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    if (!oracle.contains(at(i))) return "node " + std::to_string(i) + " off the face";
    normal.push_back(oracle.normal(at(i)));
  }
  std::map<std::pair<int, int>, int> directed;
  double area = 0.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i) {
      gsl_Point p = at(c[i]);
      gsl_Vector a = at(c[(i + 1) % n]) - p, b = at(c[(i + n - 1) % n]) - p;
      double j = a.Cross(b).Dot(normal[std::size_t(c[i])]);
      if (!(j > 1e-12)) return "element " + std::to_string(e) + " folds at corner " + std::to_string(i);
      if (++directed[{c[i], c[(i + 1) % n]}] > 1) return "edge used twice in one direction";
    }
    gsl_Vector d = n == 4 ? (at(c[2]) - at(c[0])).Cross(at(c[3]) - at(c[1]))
                          : (at(c[1]) - at(c[0])).Cross(at(c[2]) - at(c[0]));
    area += d.Length() / 2;
  }
  int free = 0;
  for (auto const& d : directed)
    if (!directed.count({d.first.second, d.first.first})) ++free;
  int boundary = 0;
  if (m.Dcel())
    for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) boundary += int(m.Dcel()->Get(i).Elements().size());
  // A seam's two coedges are both associated; their segments are inner.
  int seam = 0;
  for (gml_CoedgeGI const* c : face->Coedges())
    if (mms_IsSeamCoedge(c)) seam += dns_GetDensity(c) ? dns_GetDensity(c)->IntproNumElem() : 0;
  if (free != boundary - seam / 2)
    return "free edges " + std::to_string(free) + " of " + std::to_string(boundary - seam / 2);
  double const exact = face->Area();
  if (std::fabs(area - exact) > exact * shortfall)
    return "area " + std::to_string(area) + " of " + std::to_string(exact);
  return "";
}

// Meshes the face with its region; "" for a valid mesh or a refusal with
// the outcome record, else what went wrong.
inline std::string MeshOrRefusal(mms_MRTopRect& r, gml_FaceGI const* face, FaceOracle const& oracle, double shortfall,
                          bool* refused = nullptr) {
  try {
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    if (!m) {
      if (refused) *refused = true;
      return r.Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed) ? "" : "null without an outcome record";
    }
    if (refused) *refused = false;
    return FaceMeshFault(*m, face, oracle, shortfall);
  } catch (nex_Exception const& e) {
    return e.AsString().Text();
  }
}

inline gml_FaceGI* FaceOfKind(gml_GeometricModel const& model, int kind) {
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == kind) return model.GetFace(f);
  return nullptr;
}

// The share of a circle's length that an inscribed polygon of n sides
// misses, with a margin: a mesh of n segments round a rim may fall short
// of the face's area by about that much.
inline double Shortfall(int n) { return 1.0 - std::sin(M_PI / n) / (M_PI / n) + 0.02; }

// Seeds of about the given size on every edge of the face.
inline void SeedFace(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(size);
}

// Meshes every face of the kind through the region road that the
// free-triangle and midpoint techniques use (corners by angle), at the seed
// size, half and twice it, with and without the placements that follow the
// face's parameters (improve mesh, as the swept regions set it); counts the
// faces and the runs that meshed.
inline void MeshFacesOfKind(TopoDS_Shape const& body, int surfaceKind, double baseSize, int& faces, int& meshed) {
  gml_GeometricModel model(body);
  faces = meshed = 0;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    gml_FaceGI* face = model.GetFace(f);
    if (face->SurfaceKind() != surfaceKind) continue;
    ++faces;
    for (double size : {baseSize, baseSize / 2, baseSize * 2})
      for (bool improve : {false, true}) {
        SeedFace(face, size);
        double aspect = 0, opposite = 0;
        std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(face, aspect, opposite));
        if (!r)
          r = std::make_unique<mms_MRTopRect>(face, true, true, true, 60, 36, false, false, true, true, false, false);
        if (!r->IsValid()) continue;
        r->SetImproveMesh(improve);
        bool refused = false;
        EXPECT_EQ(MeshOrRefusal(*r, face, OracleOf(face), 0.15, &refused), "")
            << "face " << f << " size " << size << (improve ? " improved" : "");
        meshed += !refused;
      }
  }
}

}  // namespace mms_curved
