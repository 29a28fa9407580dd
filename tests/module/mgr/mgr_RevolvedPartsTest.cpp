// Whole meshing runs, as the host starts them, on parts turned about an
// axis whose cells ask for hexahedra by the sweep technique: a ring and a
// solid cylinder. Their planar end faces give the revolved region no
// source side, so both are swept along the axis from an annulus and a
// disc, each partitioned into four-sided pieces.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include "bas_Mdb.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_FeatureList.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_PartRunFixture.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_Stacks.h"
#include "mms_SweptMeshChecks.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Model.h"
#include "tst_Region.h"

namespace {

constexpr int kHex = 7, kSweep = 3;

class RevolvedPart : public mgr_PartRunFixture {
protected:
  // The shape as the part's geometry, every cell with hexahedra by the
  // sweep technique, the graphs following the controls as after the host's
  // command and built as before its first run.
  void Use(TopoDS_Shape const& shape) {
    ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
    ASSERT_EQ(model->NumberOfCells(), 1);
    SetCellControls(kHex, kSweep);
  }
  // The run as the host makes it; null when it gave no mesh.
  std::unique_ptr<msh_Mesh> Run() {
    mgr_MeshGenerator generator(handle);
    return std::unique_ptr<msh_Mesh>(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
  }
};

struct Case {
  char const* name;
  TopoDS_Shape (*shape)();
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

class RevolvedParts : public RevolvedPart, public ::testing::WithParamInterface<Case> {};

// Hexahedra only, that pass the swept-mesh checker.
TEST_P(RevolvedParts, SweepTechniqueGivesASoundHexMesh) {
  Use(GetParam().shape());
  std::unique_ptr<msh_Mesh> mesh = Run();
  ASSERT_NE(mesh, nullptr);
  // A source partitioned into four-sided pieces is meshed with
  // quadrilaterals only: hexahedra only, no wedges (topology 7 gives the
  // axis-touching cylinder no revolved region).
  int const hexes = mgr_CountElements(*mesh, "C3D8R");
  EXPECT_GT(hexes, 0);
  EXPECT_EQ(hexes, mesh->NumElements());
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

// Seeds on every edge: n elements round each circle and k along the axis.
// The ring's annulus is cut into four pieces of n/4 by r elements, the
// cylinder's disc into a middle piece of n/4 by n/4 and four of n/4 by r
// round it (r, across the ring or from the middle to the circle, is the
// cuts' own count): the counts of elements and nodes follow in every layer.
struct Seeds {
  int n, k;
};
void PrintTo(Seeds const& s, std::ostream* os) { *os << s.n << " round, " << s.k << " along"; }
class SeededParts : public RevolvedPart, public ::testing::WithParamInterface<std::tuple<Case, Seeds>> {};

TEST_P(SeededParts, SeedsFixTheCounts) {
  auto [shape, seeds] = GetParam();
  int const n = seeds.n, k = seeds.k;
  bool const ring = std::string(shape.name) == "Ring";
  Use(shape.shape());
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model->GetEdge(i);
    dns_SetDensity(e)->SetNumElements(e->StartVertex() == e->EndVertex() ? n : k);
  }
  std::unique_ptr<msh_Mesh> mesh = Run();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements() % k, 0);
  int const perLayer = mesh->NumElements() / k, middle = ring ? 0 : (n / 4) * (n / 4);
  int const r = (perLayer - middle) / n;
  EXPECT_GE(r, 1);
  EXPECT_EQ(perLayer, middle + n * r);
  int const layerNodes = ring ? n * (r + 1) : (n / 4 + 1) * (n / 4 + 1) + n * r;
  EXPECT_EQ(mesh->NumNodes(), (k + 1) * layerNodes);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), mesh->NumElements());
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

Case const kParts[] = {
    {"Ring",
     [] {
       return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(2.0, 1.0).Shape(), BRepPrimAPI_MakeCylinder(1.0, 1.0).Shape())
           .Shape();
     }},
    {"SolidCylinder", [] { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); }},
};

INSTANTIATE_TEST_SUITE_P(RingAndCylinder, RevolvedParts, ::testing::ValuesIn(kParts),
                         [](auto const& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(RingAndCylinder, SeededParts,
                         ::testing::Combine(::testing::ValuesIn(kParts),
                                            ::testing::Values(Seeds{8, 2}, Seeds{12, 3}, Seeds{16, 4})),
                         [](auto const& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param).n) + "x" +
                                  std::to_string(std::get<1>(info.param).k);
                         });

}  // namespace
