#pragma once
// Real parts for seed propagation tests: a box, an L-bracket and a 2x2x2
// partitioned block, with structured regions, a few seeds and the seed
// problem of their faces, and the end-to-end check of a solve and its mesh.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "cax_Body.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"
#include "tst_Geometry.h"

namespace mdpTest {

// A block of 2 x 2 x 2 unit cells, partitioned by three planes.
inline TopoDS_Shape PartitionedBlock() {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)), -5, 5, -5, 5).Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 1, 0), gp_Dir(0, 1, 0)), -5, 5, -5, 5).Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)), -5, 5, -5, 5).Shape());
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return s.Shape();
}

enum mdpPartKind { mdpBox, mdpLBracket, mdpBlock };


// A part with a structured region on every face that can take one, seeds
// on a few edges, and the seed problem of its faces: opposite sides of a
// structured face equal, an even total around each loop of the others.
struct mdpPart {
  // The part's body as built, or as read back from a STEP file written of it.
  explicit mdpPart(mdpPartKind kind, bool viaStep = false) {
    TopoDS_Shape body = kind == mdpBox ? tst_Body(tst_Box) : kind == mdpLBracket ? tst_Body(tst_LBracket) : PartitionedBlock();
    if (viaStep) {
      tst_TempDir dir;
      std::string path = dir.File("part.step");
      EXPECT_TRUE(cax_WriteStepFile(body, path));
      body = cax_ReadBodyFile(path);
      EXPECT_FALSE(body.IsNull());
    }
    model = std::make_unique<gml_GeometricModel>(body);
    for (int f = 1; f <= model->NumberOfFaces(); ++f) {
      double aspect = 0, ratio = 0;
      mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(model->GetFace(f), aspect, ratio));
      if (!r) continue;
      r->SetActive(true);
    }
    // Seeds on three edges: one exact, two free targets.
    dns_EdgeDensity* exact = dns_SetDensity(model->GetEdge(1));
    exact->SetNumElements(4);
    exact->SetEDStatus(cax_SS_Exact);
    dns_SetDensity(model->GetEdge(2))->SetNumElements(3);
    dns_SetDensity(model->GetEdge(model->NumberOfEdges()))->SetElementSize(0.4);
  }

  void Solve(bool reduce) {
    topology = std::make_unique<mdp_GeomModel>(*model);
    ip = std::make_unique<mdp_IntPro>(false);
    ip->SetModel(topology.get());
    ip->CollectComponents(topology->AllCells(), topology->AllFaces());
    mdp_FaceList mapped, free;
    for (mdp_Face const* f : ip->Faces()) (mdp_IntPro::GetStructuredRegion(f, false) ? mapped : free).push_back(f);
    ip->SetFaceClasses(mapped, free, {});
    ip->PropagateFirstDensities();
    ip->CreateArrays(topology->CoedgeRange());
    for (mdp_Face const* f : mapped) {
      std::vector<mdp_CoedgeList> sides = mdp_IntPro::GetStructuredRegion(f, false)->Sides();
      for (mdp_CoedgeList const& s : sides) ip->EDs().AddAll(s, ip->GlobalVars());
      for (std::size_t k = 0; sides.size() == 4 && k < 2; ++k) {
        auto record = std::make_unique<mdp_EDCons>(sides[k], sides[k + 2], false);
        ip->EDCons().Add(record, true);
      }
    }
    ip->AddFreeFaceEdges();
    ip->AddLoopParity();
    ip->AddEdgeTargets();
    ip->SetReduceProgram(reduce);
    ip->SolveAndReport();
  }

  static int Total(mdp_CoedgeList const& list) {
    int n = 0;
    for (mdp_Coedge const* c : list) n += dns_GetDensity(static_cast<mdp_GeomCoedge const*>(c)->GC())->IntproNumElem();
    return n;
  }

  std::map<int, std::tuple<bool, int, int>> Densities() const {
    std::map<int, std::tuple<bool, int, int>> out;
    for (int e = 1; e <= model->NumberOfEdges(); ++e) {
      dns_EdgeDensity const* d = dns_GetDensity(model->GetEdge(e));
      out[e] = d ? std::make_tuple(true, d->NumElem(), d->IntproNumElem()) : std::make_tuple(false, 0, 0);
    }
    return out;
  }

  std::unique_ptr<gml_GeometricModel> model;
  std::unique_ptr<mdp_GeomModel> topology;
  std::unique_ptr<mdp_IntPro> ip;
};

inline void ExpectPropagatedAndMeshed(mdpPartKind kind, bool viaStep) {
  mdpPart part(kind, viaStep);
  part.Solve(true);
  ASSERT_TRUE(part.ip->IsSolved());
  ASSERT_FALSE(part.ip->HasFailed());
  EXPECT_FALSE(part.ip->HasSeedConflicts());
  // Every edge now carries a count; the exact seed kept its own.
  for (int e = 1; e <= part.model->NumberOfEdges(); ++e) {
    dns_EdgeDensity const* d = dns_GetDensity(part.model->GetEdge(e));
    ASSERT_NE(d, nullptr) << "edge " << e;
    EXPECT_GE(d->IntproNumElem(), 1);
  }
  EXPECT_EQ(dns_GetDensity(part.model->GetEdge(1))->IntproNumElem(), 4);
  EXPECT_EQ(dns_GetDensity(part.model->GetEdge(1))->NumElem(), 4);
  // Opposite sides of structured faces agree; other faces' loops are even.
  std::vector<std::unique_ptr<msh_Mesh>> meshes;
  std::vector<msh_Mesh const*> list;
  int mapped = 0;
  for (mdp_Face const* f : part.ip->Faces()) {
    mdp_FaceRegion const* r = mdp_IntPro::GetStructuredRegion(f, false);
    if (!r) {
      for (mdp_CoedgeSpan loop : f->Loops()) EXPECT_EQ(mdpPart::Total(loop.List()) % 2, 0) << "face " << f->GCIndex();
      continue;
    }
    ++mapped;
    std::vector<mdp_CoedgeList> sides = r->Sides();
    ASSERT_EQ(sides.size(), 4u);
    int n0 = mdpPart::Total(sides[0]), n1 = mdpPart::Total(sides[1]);
    EXPECT_EQ(n0, mdpPart::Total(sides[2])) << "face " << f->GCIndex();
    EXPECT_EQ(n1, mdpPart::Total(sides[3])) << "face " << f->GCIndex();
    // The mapped mesher meshes it as a plain grid of those counts.
    gml_FaceGI const* face = static_cast<mdp_GeomFace const*>(f)->GC();
    auto* region = static_cast<mms_MRTopRect*>(mms_GetMeshRegion(face));
    meshes.emplace_back(region->GenerateMesh());
    ASSERT_TRUE(meshes.back()) << "face " << f->GCIndex();
    EXPECT_EQ(meshes.back()->NumNodes(), (n0 + 1) * (n1 + 1)) << "face " << f->GCIndex();
    EXPECT_EQ(meshes.back()->NumElements(), n0 * n1) << "face " << f->GCIndex();
    list.push_back(meshes.back().get());
  }
  EXPECT_EQ(mapped, kind == mdpLBracket ? part.model->NumberOfFaces() - 2 : part.model->NumberOfFaces());
  // A block read back from STEP has its cells apart (each with its own
  // faces), so its face meshes need not meet across the cells.
  if (viaStep && kind == mdpBlock) return;
  // The face meshes meet node to node: the merged mesh has each vertex,
  // each edge's inner nodes and each face's inner nodes once.
  std::unique_ptr<msh_Mesh2D> merged(msh_MeshMerger2D(1e-6).MergeMeshes(list));
  ASSERT_TRUE(merged);
  int expected = 0;
  for (int v = 1; v <= part.model->NumberOfVertices(); ++v) {
    bool used = false;
    for (gml_EdgeGI* e : part.model->GetVertex(v)->Edges())
      for (gml_FaceGI* f : e->Faces()) used = used || mms_GetMeshRegion(f);
    expected += used ? 1 : 0;
  }
  for (int e = 1; e <= part.model->NumberOfEdges(); ++e) {
    bool used = false;
    for (gml_FaceGI* f : part.model->GetEdge(e)->Faces()) used = used || mms_GetMeshRegion(f);
    if (used) expected += dns_GetDensity(part.model->GetEdge(e))->IntproNumElem() - 1;
  }
  for (mdp_Face const* f : part.ip->Faces())
    if (mdp_FaceRegion const* r = mdp_IntPro::GetStructuredRegion(f, false))
      expected += (mdpPart::Total(r->Sides()[0]) - 1) * (mdpPart::Total(r->Sides()[1]) - 1);
  EXPECT_EQ(merged->NumNodes(), expected);
}


inline std::string PartTestName(::testing::TestParamInfo<mdpPartKind> const& info) {
  return info.param == mdpBox ? "Box" : info.param == mdpLBracket ? "LBracket" : "Block2x2x2";
}

}  // namespace mdpTest
