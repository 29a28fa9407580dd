#pragma once
// Helpers of the free tetrahedral tests: the debug level of flag 825 and
// the command-line words for one test, seeds on every edge of a cell, and
// face regions that fail, count the meshes they hand out, interrupt, or
// push one node of their mesh through the cell.
#include <memory>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"
#include "typ_DebugFlags.h"
#include "utl_CommandLine.h"

namespace autotet {

struct DebugLevel {
  explicit DebugLevel(int level) { typ_DebugFlags::SetDebugFlags(825, level); }
  ~DebugLevel() { typ_DebugFlags::SetDebugFlags(825, 0); }
  DebugLevel(DebugLevel const&) = delete;
  DebugLevel& operator=(DebugLevel const&) = delete;
};

// The process's command-line words for the life of the object.
struct CommandWords {
  explicit CommandWords(std::vector<std::string> words)
      : saved(thr_GlobalSingleton<utl_CommandLine>::Instance()->Words()) {
    thr_GlobalSingleton<utl_CommandLine>::Instance()->SetWords(std::move(words));
  }
  ~CommandWords() { thr_GlobalSingleton<utl_CommandLine>::Instance()->SetWords(saved); }
  CommandWords(CommandWords const&) = delete;
  CommandWords& operator=(CommandWords const&) = delete;
  std::vector<std::string> saved;
};

// Seeds of about the size on every edge of the cell.
inline void SeedCell(gml_CellGI const* cell, double size) {
  for (gml_FaceGI* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges())
      if (!e->IsDegenerate()) dns_SetDensity(e)->SetElementSize(size);
}

// A face region whose every run fails.
class FailingTri : public mms_MRAutoTri {
public:
  using mms_MRAutoTri::mms_MRAutoTri;
  std::unique_ptr<msh_Mesh> GenerateMesh() override { return nullptr; }
};

// A mesh that counts its destruction.
class CountedMesh : public msh_Mesh2D {
public:
  CountedMesh(msh_Mesh2D const& m, int& deleted) : msh_Mesh2D(m), deleted_(deleted) {}
  ~CountedMesh() override { ++deleted_; }

private:
  int& deleted_;
};

// Hands out its face's mesh as a counted mesh; interrupts the user's
// work instead when `interrupt` is set.
class CountingTri : public mms_MRAutoTri {
public:
  CountingTri(gml_FaceGI const* face, bool front, int& deleted, bool interrupt)
      : mms_MRAutoTri(face, front), deleted_(deleted), interrupt_(interrupt) {}
  std::unique_ptr<msh_Mesh> GenerateMesh() override {
    if (interrupt_) {
      cmdC_GetWIP()->RequestInterrupt();
      cmdC_GetWIP()->CheckInterrupt();
    }
    std::unique_ptr<msh_Mesh> m(mms_MRAutoTri::GenerateMesh());
    if (!m) return nullptr;
    return std::make_unique<CountedMesh>(static_cast<msh_Mesh2D const&>(*m), deleted_);
  }

private:
  int& deleted_;
  bool interrupt_;
};

// Its face's mesh with the inner node nearest the face's centre moved by
// `offset`: its triangles then cut through the cell.
class DisplacedTri : public mms_MRAutoTri {
public:
  DisplacedTri(gml_FaceGI const* face, bool front, gsl_Vector offset)
      : mms_MRAutoTri(face, front), offset_(offset) {}
  std::unique_ptr<msh_Mesh> GenerateMesh() override {
    std::unique_ptr<msh_Mesh> m = mms_MRAutoTri::GenerateMesh();
    if (!m) return nullptr;
    gsl_Point c = Face()->Centroid();
    bme_NodeData& nd = m->GetNodeData();
    int best = -1;
    double bestD = 1e300;
    for (int n = 0; n < nd.NumNodes(); ++n) {
      if (nd.Kind(n) >= 2) continue;
      double const* p = nd.Coords(n);
      double d = (p[0] - c.X()) * (p[0] - c.X()) + (p[1] - c.Y()) * (p[1] - c.Y()) + (p[2] - c.Z()) * (p[2] - c.Z());
      if (d < bestD) {
        bestD = d;
        best = n;
      }
    }
    if (best >= 0) {
      double const* p = nd.Coords(best);
      nd.SetCoords(best, p[0] + offset_.x(), p[1] + offset_.y(), p[2] + offset_.z());
      moved = best;
    }
    return m;
  }
  int moved = -1;

private:
  gsl_Vector offset_;
};

}  // namespace autotet
