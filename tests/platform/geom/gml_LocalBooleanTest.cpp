// A solid standing on one planar face of a body joins it there, and one
// meeting it through one planar face or two parallel ones is cut there,
// without the kernel's whole-body Boolean: the results' bodies, ids and
// relations are checked against the kernel's own Boolean run by the test,
// and the tools that meet the body elsewhere are left to the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "gml_LocalBoolean.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {
// The prism of the closed polygon through the points, along v.
TopoDS_Shape Prism(std::vector<gp_Pnt> const& points, gp_Vec const& v) {
  BRepBuilderAPI_MakePolygon p;
  for (gp_Pnt const& q : points) p.Add(q);
  p.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire(), true).Face(), v).Shape();
}

TopoDS_Shape Block(double x0, double y0, double z0, double x1, double y1, double z1) {
  return Prism({gp_Pnt(x0, y0, z0), gp_Pnt(x1, y0, z0), gp_Pnt(x1, y1, z0), gp_Pnt(x0, y1, z0)},
               gp_Vec(0, 0, z1 - z0));
}

// What places an entity: a vertex's point, an edge's or face's centre and
// size, a cell's volume.
std::string Place(gml_GeometricModel const& m, int kind, int index) {
  TopoDS_Shape s = m.ShapeOf(kind, index);
  std::ostringstream out;
  out.precision(9);
  out << std::fixed;
  GProp_GProps g;
  if (kind == gml_VertexKind) {
    gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(s));
    out << p.X() << ' ' << p.Y() << ' ' << p.Z();
    return out.str();
  }
  if (kind == gml_EdgeKind) BRepGProp::LinearProperties(s, g);
  else if (kind == gml_FaceKind) BRepGProp::SurfaceProperties(s, g);
  else BRepGProp::VolumeProperties(s, g);
  out << g.Mass() << " at " << g.CentreOfMass().X() << ' ' << g.CentreOfMass().Y() << ' ' << g.CentreOfMass().Z();
  if (kind == gml_FaceKind) {
    gml_FaceGI const* f = m.GetFace(index);
    out << " loops " << f->Loops().size() << " cells " << (f->PtrFrontCell() ? f->PtrFrontCell()->PersistentId() : 0)
        << ' ' << (f->PtrBackCell() ? f->PtrBackCell()->PersistentId() : 0);
  }
  return out.str();
}

// Each persistent id with the place of its entity, kind by kind.
std::map<int, std::string> Places(gml_GeometricModel const& m, int kind) {
  std::map<int, std::string> by;
  for (int i = 1; i <= m.NumberOf(kind); ++i) by[m.GetComponent(kind, i)->PersistentId()] = Place(m, kind, i);
  return by;
}

// The differences between two models by persistent id (empty when none).
std::string Differences(gml_GeometricModel const& a, gml_GeometricModel const& b) {
  std::ostringstream out;
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
    if (a.NumberOf(kind) != b.NumberOf(kind) || a.LastPersistentId(kind) != b.LastPersistentId(kind))
      out << "kind " << kind << ": " << a.NumberOf(kind) << " entities to " << b.NumberOf(kind) << ", last id "
          << a.LastPersistentId(kind) << " to " << b.LastPersistentId(kind) << "\n";
    std::map<int, std::string> pa = Places(a, kind), pb = Places(b, kind);
    for (auto const& [id, place] : pa)
      if (pb[id] != place) out << "kind " << kind << " id " << id << ": " << place << " / " << pb[id] << "\n";
  }
  if (!BRepCheck_Analyzer(a.Body()).IsValid()) out << "the union is not valid\n";
  if (std::fabs(a.Volume() - b.Volume()) > 1e-9) out << "volume " << a.Volume() << " / " << b.Volume() << "\n";
  if (a.Tolerance() != b.Tolerance()) out << "tolerance " << a.Tolerance() << " / " << b.Tolerance() << "\n";
  return out.str();
}

// Where the loops and coedges of a model differ from those of a model
// built from nothing on its body (empty when nowhere).
std::string LoopDifferences(gml_GeometricModel const& m) {
  gml_GeometricModel fresh(m.Body());
  std::ostringstream out;
  for (int f = 1; f <= m.NumberOfFaces() && f <= fresh.NumberOfFaces(); ++f) {
    auto const& a = m.GetFace(f)->Loops();
    auto const& b = fresh.GetFace(f)->Loops();
    if (a.size() != b.size()) out << "face " << f << ": " << a.size() << " loops / " << b.size() << "\n";
    for (std::size_t l = 0; l < a.size() && l < b.size(); ++l) {
      std::ostringstream x, y;
      x << a[l]->IsOuter();
      y << b[l]->IsOuter();
      for (gml_CoedgeGI const* c : a[l]->Coedges()) x << ' ' << c->Edge()->GetGCIndex() << (c->Sense() ? '+' : '-');
      for (gml_CoedgeGI const* c : b[l]->Coedges()) y << ' ' << c->Edge()->GetGCIndex() << (c->Sense() ? '+' : '-');
      if (x.str() != y.str()) out << "face " << f << " loop " << l << ": " << x.str() << " / " << y.str() << "\n";
    }
  }
  return out.str();
}

// The kernel's fuse of the tool with the model's body.
std::unique_ptr<gml_GeometricModel> KernelFuse(gml_GeometricModel const& m, TopoDS_Shape const& tool) {
  BRepAlgoAPI_Fuse fuse(m.Body(), tool);
  if (!fuse.IsDone() || fuse.HasErrors()) return nullptr;
  return std::make_unique<gml_GeometricModel>(fuse.Shape(), m, fuse.History());
}

std::unique_ptr<gml_GeometricModel> KernelCut(gml_GeometricModel const& m, TopoDS_Shape const& tool) {
  BRepAlgoAPI_Cut cut(m.Body(), tool);
  if (!cut.IsDone() || cut.HasErrors()) return nullptr;
  return std::make_unique<gml_GeometricModel>(cut.Shape(), m, cut.History());
}

TopoDS_Shape Cylinder(double x, double y, double z, gp_Dir const& along, double r, double h) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), along), r, h).Shape();
}

// Tool i of a row on a plate 0..3n x 0..3 x 0..1: blocks, triangles and L
// shapes on the top, the bottom, the far side and on the block before.
TopoDS_Shape Tool(int i) {
  double x = 3.0 * (i / 4) + 1.0;
  switch (i % 4) {
    case 0: return Block(x, 1, 1, x + 1, 2, 2.5);
    case 1:
      return Prism({gp_Pnt(x, 1, 0), gp_Pnt(x + 1, 1, 0), gp_Pnt(x + 0.5, 2, 0)}, gp_Vec(0, 0, -1));
    case 2:
      return Prism({gp_Pnt(x, 3, 0.2), gp_Pnt(x + 1, 3, 0.2), gp_Pnt(x + 1, 3, 0.8), gp_Pnt(x + 0.5, 3, 0.8),
                    gp_Pnt(x + 0.5, 3, 0.5), gp_Pnt(x, 3, 0.5)},
                   gp_Vec(0, 2, 0));
    default: return Block(x + 0.2, 1.2, 2.5, x + 0.8, 1.8, 3);  // on block i - 3's top
  }
}

// Tools 0..11 applied in turn to a plate 0..9 x 0..3 x 0..1 by the
// operation, each result checked as it is made (every count of tools
// 1..12): the local road is taken and gives the kernel's whole-body
// Boolean. Each road works on shapes of its own: the kernel may change
// what it takes.
void InTurnAgainstTheKernel(int operation, TopoDS_Shape (*tool)(int)) {
  auto ours = std::make_unique<gml_GeometricModel>(Block(0, 0, 0, 9, 3, 1));
  auto kernel = std::make_unique<gml_GeometricModel>(Block(0, 0, 0, 9, 3, 1));
  ours->SetCellsFaceOutward(true);
  bool const unite = operation == gml_Unite;
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(unite ? gml_LocalBoolean::Unite(tool(i), *ours) : gml_LocalBoolean::Subtract(tool(i), *ours))
        << "tool " << i;
    std::unique_ptr<gml_GeometricModel> next = gml_Construct::BooleanCopy(tool(i), *ours, operation);
    std::unique_ptr<gml_GeometricModel> theirs = unite ? KernelFuse(*kernel, tool(i)) : KernelCut(*kernel, tool(i));
    ASSERT_TRUE(next && theirs) << "tool " << i;
    EXPECT_EQ(Differences(*next, *theirs), "") << "tool " << i;
    EXPECT_EQ(LoopDifferences(*next), "") << "tool " << i;
    EXPECT_TRUE(next->CellsFaceOutward());
    ours = std::move(next);
    kernel = std::move(theirs);
  }
}

TEST(LocalBoolean, ToolsStandingOnFacesJoinAsTheKernelsFuseJoinsThem) { InTurnAgainstTheKernel(gml_Unite, Tool); }

// Hole i of a row in a plate 0..3n x 0..3 x 0..1: round holes through it
// and blind, from the top and from the bottom.
TopoDS_Shape Hole(int i) {
  double x = 3.0 * (i / 4);
  gp_Dir const down(0, 0, -1), up(0, 0, 1);
  switch (i % 4) {
    case 0: return Cylinder(x + 0.5, 1.5, 1.5, down, 0.3, 2);
    case 1: return Cylinder(x + 1.5, 1.5, 1.5, down, 0.3, 1);
    case 2: return Cylinder(x + 2.4, 1.5, -0.5, up, 0.2, 2);
    default: return Cylinder(x + 1, 0.5, -0.5, up, 0.25, 0.9);
  }
}

TEST(LocalBoolean, ToolsThroughOneOrTwoFacesAreCutAsTheKernelCutsThem) { InTurnAgainstTheKernel(gml_Subtract, Hole); }

// A plate 0..6 x 0..3 x 0..1 with a block on it at 1..2 x 1..2 and a square
// hole through it at 4..5 x 1..2.
std::unique_ptr<gml_GeometricModel> HoledPlate() {
  BRepAlgoAPI_Fuse fuse(Block(0, 0, 0, 6, 3, 1), Block(1, 1, 1, 2, 2, 2));
  BRepAlgoAPI_Cut cut(fuse.Shape(), Block(4, 1, -1, 5, 2, 2));
  auto m = std::make_unique<gml_GeometricModel>(cut.Shape());
  m->SetCellsFaceOutward(true);
  return m;
}

TEST(LocalBoolean, ToolsMeetingTheBodyElsewhereAreLeftToTheKernel) {
  struct Case {
    char const* what;
    TopoDS_Shape tool;
  } const cases[] = {
      {"over the plate's edge", Block(5.5, 1, 1, 6.5, 2, 2)},
      {"on the plate's edge", Block(5, 1, 1, 6, 2, 2)},
      {"against the block", Block(2, 1, 1, 3, 2, 2)},
      {"over the block", Block(0.5, 0.5, 1, 2.5, 2.5, 3)},
      {"round the hole", Block(3.5, 0.5, 1, 5.5, 2.5, 2)},
      {"over the hole", Block(4.2, 1.2, 1, 4.8, 1.8, 2)},
      {"into the plate", Block(3, 1, 0.5, 3.5, 2, 2)},
      {"clear of it", Block(3, 1, 1.5, 3.5, 2, 2)},
      {"a cylinder", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 1.5, 1), gp_Dir(0, 0, 1)), 0.4, 1).Shape()},
      {"on two feet", Prism({gp_Pnt(3, 1, 1), gp_Pnt(3.2, 1, 1), gp_Pnt(3.2, 1, 1.5), gp_Pnt(3.6, 1, 1.5),
                             gp_Pnt(3.6, 1, 1), gp_Pnt(3.8, 1, 1), gp_Pnt(3.8, 1, 2), gp_Pnt(3, 1, 2)},
                            gp_Vec(0, 1, 0))},
  };
  for (Case const& c : cases) {
    std::unique_ptr<gml_GeometricModel> m = HoledPlate();
    EXPECT_FALSE(gml_LocalBoolean::Unite(c.tool, *m)) << c.what;
    std::unique_ptr<gml_GeometricModel> united = gml_Construct::BooleanCopy(c.tool, *m, gml_Unite);
    ASSERT_TRUE(united) << c.what;
    std::unique_ptr<gml_GeometricModel> fused = KernelFuse(*HoledPlate(), c.tool);
    ASSERT_TRUE(fused) << c.what;
    EXPECT_EQ(Differences(*united, *fused), "") << c.what;
  }
  // A tool standing clear on the same plate joins it.
  EXPECT_TRUE(gml_LocalBoolean::Unite(Block(2.5, 1, 1, 3.5, 2, 2), *HoledPlate()));
}

// After a block joined locally (at 2.5..3.5 x 1..2 on the holed plate),
// the faces it replaced and added bound the next tools as on a body read
// whole: those meeting it elsewhere than one face go to the kernel, those
// standing clear on its top or on the plate join locally, and each result
// is the kernel's fuse.
TEST(LocalBoolean, ABlockJoinedLocallyBoundsTheNextToolsAsTheKernelsFuseDoes) {
  TopoDS_Shape const first = Block(2.5, 1, 1, 3.5, 2, 2);
  struct Case {
    char const* what;
    TopoDS_Shape tool;
    bool local;
  } const cases[] = {
      {"against the new block", Block(3.5, 1.2, 1, 3.9, 1.8, 1.5), false},
      {"over the new block", Block(2.3, 0.8, 1, 3.7, 2.2, 3), false},
      {"over the new block's edge", Block(3.2, 1.2, 2, 3.8, 1.8, 2.5), false},
      {"round the new block", Block(2.2, 0.7, 1, 3.8, 2.3, 1.5), false},
      {"on the new block's top", Block(2.7, 1.2, 2, 3.3, 1.8, 2.5), true},
      {"on the plate beside it", Block(0.2, 0.2, 1, 0.8, 0.8, 1.5), true},
  };
  for (Case const& c : cases) {
    std::unique_ptr<gml_GeometricModel> m = gml_LocalBoolean::Unite(first, *HoledPlate());
    ASSERT_TRUE(m);
    m->SetCellsFaceOutward(true);
    EXPECT_EQ(gml_LocalBoolean::Unite(c.tool, *m) != nullptr, c.local) << c.what;
    std::unique_ptr<gml_GeometricModel> united = gml_Construct::BooleanCopy(c.tool, *m, gml_Unite);
    std::unique_ptr<gml_GeometricModel> plate = KernelFuse(*HoledPlate(), first);
    ASSERT_TRUE(united && plate) << c.what;
    std::unique_ptr<gml_GeometricModel> fused = KernelFuse(*plate, c.tool);
    ASSERT_TRUE(fused) << c.what;
    EXPECT_EQ(Differences(*united, *fused), "") << c.what;
  }
}

TEST(LocalBoolean, CutsIntoTheBlockOrThePlatesEndAreLocalAndOthersGoToTheKernel) {
  gp_Dir const up(0, 0, 1), across(1, 0, 0);
  struct Case {
    char const* what;
    TopoDS_Shape tool;
    bool local;
  } const cases[] = {
      {"up through the plate and the block", Cylinder(1.5, 1.5, -1, up, 0.2, 4), false},
      {"blind into the block's top", Cylinder(1.5, 1.5, 2.5, gp_Dir(0, 0, -1), 0.2, 1), true},
      {"blind into the plate's end", Cylinder(-0.5, 2.5, 0.5, across, 0.2, 1.5), true},
      {"across the hole", Cylinder(4.5, 1.5, -1, up, 0.7, 3), false},
      {"beside the hole", Cylinder(5.2, 1.5, -1, up, 0.3, 3), false},
      {"at the plate's edge", Cylinder(6, 2.5, -1, up, 0.3, 3), false},
      {"along the block's side", Cylinder(2, 1.5, 0.5, up, 0.2, 2), false},
      {"inside the plate", Cylinder(3, 1.5, 0.2, up, 0.2, 0.5), false},
      {"a square through it", Block(2.8, 1.3, -0.5, 3.2, 1.7, 1.5), false},
      {"a square blind", Block(2.8, 1.3, 0.5, 3.2, 1.7, 1.5), false},
      {"clear of it", Cylinder(3, 1.5, 1.5, up, 0.2, 0.5), false},
  };
  for (Case const& c : cases) {
    std::unique_ptr<gml_GeometricModel> m = HoledPlate();
    EXPECT_EQ(gml_LocalBoolean::Subtract(c.tool, *m) != nullptr, c.local) << c.what;
    std::unique_ptr<gml_GeometricModel> cut = gml_Construct::BooleanCopy(c.tool, *m, gml_Subtract);
    std::unique_ptr<gml_GeometricModel> kernel = KernelCut(*HoledPlate(), c.tool);
    ASSERT_TRUE(cut && kernel) << c.what;
    EXPECT_EQ(Differences(*cut, *kernel), "") << c.what;
  }
}
// Blocks joined locally one by one on a plate's top, every model of the
// chain kept (every count 0..23, the faces of the later ones beyond a
// hundred): each block joined again to the model it was first joined to,
// after the later models grew from that model's boxes, is local and gives
// the kernel's fuse and the first result; one over the last earlier block
// goes to the kernel.
TEST(LocalBoolean, EarlierModelsOfAChainDecideAsBeforeAfterLaterOnesGrew) {
  int const n = 24;
  auto corner = [](int i, double& x, double& y) {
    x = 3.0 * (i % 12) + 1.0;
    y = 3.0 * (i / 12) + 1.0;
  };
  auto block = [&](int i) {
    double x, y;
    corner(i, x, y);
    return Block(x, y, 1, x + 1, y + 1, 2);
  };
  std::vector<std::unique_ptr<gml_GeometricModel>> chain;
  chain.push_back(std::make_unique<gml_GeometricModel>(Block(0, 0, 0, 36, 6, 1)));
  for (int i = 0; i < n; ++i) {
    chain.back()->SetCellsFaceOutward(true);
    std::unique_ptr<gml_GeometricModel> next = gml_LocalBoolean::Unite(block(i), *chain.back());
    ASSERT_TRUE(next) << "block " << i;
    chain.push_back(std::move(next));
  }
  EXPECT_EQ(chain.back()->NumberOfFaces(), 6 + 5 * n);
  for (int k = 0; k < n; ++k) {
    std::unique_ptr<gml_GeometricModel> again = gml_LocalBoolean::Unite(block(k), *chain[std::size_t(k)]);
    std::unique_ptr<gml_GeometricModel> kernel = KernelFuse(*chain[std::size_t(k)], block(k));
    ASSERT_TRUE(again && kernel) << "block " << k;
    EXPECT_EQ(Differences(*again, *kernel), "") << "block " << k;
    EXPECT_EQ(Differences(*again, *chain[std::size_t(k) + 1]), "") << "block " << k;
    EXPECT_EQ(LoopDifferences(*again), "") << "block " << k;
    if (k == 0) continue;
    double x, y;
    corner(k - 1, x, y);
    EXPECT_FALSE(gml_LocalBoolean::Unite(Block(x - 0.2, y - 0.2, 1, x + 1.2, y + 1.2, 1.5), *chain[std::size_t(k)]))
        << "over block " << k - 1;
  }
}

// After blocks and a round hole made locally in turn on a plate's top,
// tools near each earlier loop of that face (which the next Boolean reads
// from what the last one kept) are decided as on the same body read whole
// and give the kernel's Boolean.
TEST(LocalBoolean, LoopsKeptFromEarlierToolsBoundTheNextAsTheWholeBodyDoes) {
  gp_Dir const down(0, 0, -1);
  auto chain = [] {
    auto m = std::make_unique<gml_GeometricModel>(Block(0, 0, 0, 9, 3, 1));
    m->SetCellsFaceOutward(true);
    m = gml_LocalBoolean::Unite(Block(1, 1, 1, 2, 2, 2), *m);
    if (m) m = gml_LocalBoolean::Unite(Block(4, 1, 1, 5, 2, 2), *m);
    if (m) m = gml_LocalBoolean::Subtract(Cylinder(7.5, 1.5, 1.5, gp_Dir(0, 0, -1), 0.3, 2), *m);
    if (m) m->SetCellsFaceOutward(true);
    return m;
  };
  struct Case {
    char const* what;
    int op;
    TopoDS_Shape tool;
    bool local;
  } const cases[] = {
      {"over the first block", gml_Unite, Block(0.8, 0.8, 1, 2.2, 2.2, 1.5), false},
      {"against the first block", gml_Unite, Block(2, 1.2, 1, 2.5, 1.8, 1.5), false},
      {"round the first block", gml_Unite, Block(0.5, 0.5, 1, 2.5, 2.5, 1.5), false},
      {"between the blocks", gml_Unite, Block(2.8, 1.2, 1, 3.5, 1.8, 1.5), true},
      {"round the hole", gml_Unite, Block(7, 1, 1, 8, 2, 1.5), false},
      {"over the hole's edge", gml_Unite, Block(7.6, 1.2, 1, 8.2, 1.8, 1.5), false},
      {"beyond the hole", gml_Unite, Block(8.3, 1, 1, 8.8, 2, 1.5), true},
      {"a hole between the blocks", gml_Subtract, Cylinder(3, 1.5, 1.5, down, 0.2, 2), true},
      {"a hole at the first block's foot", gml_Subtract, Cylinder(2, 1.5, 1.5, down, 0.2, 2), false},
      {"a hole across the round one", gml_Subtract, Cylinder(7.8, 1.5, 1.5, down, 0.2, 2), false},
  };
  for (Case const& c : cases) {
    std::unique_ptr<gml_GeometricModel> kept = chain();
    ASSERT_TRUE(kept) << c.what;
    gml_GeometricModel whole(BRepBuilderAPI_Copy(kept->Body()).Shape());
    whole.SetCellsFaceOutward(true);
    bool const unite = c.op == gml_Unite;
    bool const here = (unite ? gml_LocalBoolean::Unite(c.tool, *kept) : gml_LocalBoolean::Subtract(c.tool, *kept)) != nullptr;
    bool const there = (unite ? gml_LocalBoolean::Unite(c.tool, whole) : gml_LocalBoolean::Subtract(c.tool, whole)) != nullptr;
    EXPECT_EQ(here, c.local) << c.what;
    EXPECT_EQ(there, c.local) << c.what;
    std::unique_ptr<gml_GeometricModel> mine = gml_Construct::BooleanCopy(c.tool, *kept, c.op);
    gml_GeometricModel plate(Block(0, 0, 0, 9, 3, 1));
    std::unique_ptr<gml_GeometricModel> kernel = KernelFuse(plate, Block(1, 1, 1, 2, 2, 2));
    if (kernel) kernel = KernelFuse(*kernel, Block(4, 1, 1, 5, 2, 2));
    if (kernel) kernel = KernelCut(*kernel, Cylinder(7.5, 1.5, 1.5, down, 0.3, 2));
    if (kernel) kernel = unite ? KernelFuse(*kernel, c.tool) : KernelCut(*kernel, c.tool);
    ASSERT_TRUE(mine && kernel) << c.what;
    EXPECT_EQ(Differences(*mine, *kernel), "") << c.what;
    EXPECT_EQ(LoopDifferences(*mine), "") << c.what;
  }
}

// On planar faces of a real part (the rod mal_tige.brep: faces tilted,
// B-spline faces beside them), a small block standing on the face at its
// centre and a round blind hole there: each Boolean, local or not, is the
// kernel's (a block on a tilted face numbers its sides as the kernel's face
// builder runs round it, not as the tool lists them).
TEST(LocalBoolean, BossesAndHolesOnARealPartAreTheKernelsBooleans) {
  for (char const* part : {"mal_tige.brep"}) {
    TopoDS_Shape const read = tst_ReadShape(tst_RealDataPath(part));
    gml_GeometricModel model(BRepBuilderAPI_Copy(read).Shape());
    ASSERT_GT(model.NumberOfFaces(), 0) << part;
    int local = 0, tried = 0;
    for (int f = 1; f <= model.NumberOfFaces() && tried < 4; ++f) {
      gml_FaceGI const* face = model.GetFace(f);
      gsl_Point c = face->Centroid();
      if (!face->IsPlanar() || !face->Contains(c, model.Tolerance())) continue;
      ++tried;
      gsl_Vector n = face->NormalAtPoint(c);
      gp_Ax3 at(gp_Pnt(c.x(), c.y(), c.z()), gp_Dir(n.x(), n.y(), n.z()));
      double s = 0.05 * std::sqrt(face->Area());
      gp_Vec u(at.XDirection()), v(at.YDirection()), w(at.Direction());
      gp_Pnt o = at.Location();
      TopoDS_Shape boss = Prism({o.Translated(-s * u - s * v), o.Translated(s * u - s * v), o.Translated(s * u + s * v),
                                 o.Translated(-s * u + s * v)},
                                w * s);
      TopoDS_Shape hole =
          BRepPrimAPI_MakeCylinder(gp_Ax2(o.Translated(w * s), at.Direction().Reversed()), 0.5 * s, 2 * s).Shape();
      for (int op : {gml_Unite, gml_Subtract}) {
        TopoDS_Shape const& tool = op == gml_Unite ? boss : hole;
        // Each road on a copy of its own: the kernel raises tolerances in place.
        gml_GeometricModel ours(BRepBuilderAPI_Copy(read).Shape()), theirs(BRepBuilderAPI_Copy(read).Shape());
        std::unique_ptr<gml_GeometricModel> mine = gml_Construct::BooleanCopy(tool, ours, op);
        std::unique_ptr<gml_GeometricModel> kernel = op == gml_Unite ? KernelFuse(theirs, tool) : KernelCut(theirs, tool);
        ASSERT_TRUE(mine && kernel) << part << " face " << f << " op " << op;
        EXPECT_EQ(Differences(*mine, *kernel), "") << part << " face " << f << " op " << op;
        local += (op == gml_Unite ? gml_LocalBoolean::Unite(tool, ours) : gml_LocalBoolean::Subtract(tool, ours)) ? 1 : 0;
      }
    }
    EXPECT_GT(tried, 0) << part;
    EXPECT_GE(local, 2) << part;
  }
}
}  // namespace
