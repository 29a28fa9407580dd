// The region command writer on the box part and its assembly of two
// instances: the journal lines and keyword texts of geometry, mesh, set,
// exclusion, reinforcement and surface picks in the three journal modes,
// and what Set, the surface commands and the issuing writers deliver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "omi_Singleton.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_CommandObj.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

struct Hit {
  int kind;
  int instance;  // 0 the object itself, 1 and 2 the assembly's instances
  std::vector<int> numbers;
  int side = gdy_NO_SIDE;
  bool reinforcement = false;
  int reinforcementKind = 20;
  char const* reinforcementName = "";
  int hitRecType = gdy_COMPOSITE_HITREC;
};

Hit Reinf(int kind, std::vector<int> numbers, int reinforcementKind, char const* name) {
  Hit h{kind, 0, std::move(numbers)};
  h.reinforcement = true;
  h.reinforcementKind = reinforcementKind;
  h.reinforcementName = name;
  h.hitRecType = gdy_GEOM_HITREC;
  return h;
}

enum Writer { GEOMETRY, GEOMETRY_ISSUE, SET, EXCLUSION, SURFACE, MESH, MESH_SIDES, REGION };
enum Object { PART, ASSEMBLY };

// One golden case. Lines starting with "@" are coordinate-form lines,
// "@<sequence> <variable> <instance> <kind> <n1,n2,...>", written by the
// platform's coordinate writer.
struct Golden {
  char const* name;
  int mode;
  Object object;
  Writer writer;
  std::vector<Hit> hits;
  std::vector<Hit> excluded;
  std::vector<std::string> lines;
  std::string text;
};

// A Python object that accepts every attribute, subscript, sum and call, so
// that delivered journal text runs without a model behind it.
std::string const stubHost = std::string(tst_StubHostClass) +
    "tst_part = _TstAny()\n"
    "tst_asm = _TstAny()\n";

class CommandObjTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    journal_ = tst_TempPath("rgn_command_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().RunCommand(stubHost.c_str(), false);
    part_ = std::make_unique<gcu_GeomCommandObj>(&Part(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_part")));
    assembly_ = std::make_unique<gcu_GeomCommandObj>(&Assembly(), omu_Shortcut(omu_SimpleTermShortcutImpl("tst_asm")), "obj");
    previousMode_ = omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(previousMode_);
    gcu_SetCurrentScene(nullptr);
    std::remove(journal_.c_str());
    tst_RegionFixture::TearDown();
  }

  static void Mode(int mode) {
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_GeometryJournalEnm(mode));
  }
  int InstanceId(int which) const { return which == 0 ? 1000 : which == 1 ? instance1 : instance2; }
  gcu_GeomCommandObj const& Command(Object o) const { return o == PART ? *part_ : *assembly_; }

  gdy_CompositeHitSet Hits(std::vector<Hit> const& hits) const {
    gdy_CompositeHitSet set;
    for (Hit const& h : hits) {
      gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, h.hitRecType, h.kind, h.side, InstanceId(h.instance));
      ctx.reinforcement = h.reinforcement;
      ctx.reinforcementKind = h.reinforcementKind;
      ctx.reinforcementName = h.reinforcementName;
      auto hit = std::make_unique<gdy_BitVecCompHit>(ctx);
      for (int n : h.numbers) hit->AddHit(n);
      set.AddCompositeHit(std::move(hit));
    }
    return set;
  }

  // The expected lines, coordinate lines written by the platform writer.
  std::string Expand(Object o, std::vector<std::string> const& lines) const {
    std::string out;
    for (std::string const& l : lines) {
      if (l.empty() || l[0] != '@') {
        out += l + "\n";
        continue;
      }
      std::istringstream in(l.substr(1));
      std::string sequence, variable, numbers;
      int instance = 0, kind = 0;
      in >> sequence >> variable >> instance >> kind >> numbers;
      cow_List<omu_PrimTuple> positions;
      std::istringstream nums(numbers);
      for (std::string n; std::getline(nums, n, ',');) {
        gdy_CompositeHitCTX ctx(gdy_SINGLE, gdy_GEOM_HITREC, kind, gdy_NO_SIDE, InstanceId(instance));
        positions.Append(Command(o).GetGeomPosition(brp_HitRecord(ctx, std::stoi(n)), nullptr, false));
      }
      out += Command(o).CreateGeomSequence(positions, sequence.c_str(), variable.c_str()).Std() + "\n";
    }
    return out;
  }

  std::string journal_;
  std::unique_ptr<gcu_GeomCommandObj> part_, assembly_;
  sesC_GeometryJournalEnm previousMode_ = sesC_MASK;
};

std::string const P = "p = tst_part";
std::string const A = "obj = tst_asm";

std::vector<Golden> const goldens = {
    // Geometry of one instance: the variable line through the instance.
    {"FacesOfOneInstanceByIndex", 1, ASSEMBLY, GEOMETRY, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1[1:2]+f1[4:5]"}, "(faces1,)"},
    {"FacesOfOneInstanceByMask", 2, ASSEMBLY, GEOMETRY, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1.getSequenceFromMask(mask='#12')"}, "(faces1,)"},
    {"FacesOfOneInstanceByCoordinates", 0, ASSEMBLY, GEOMETRY, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "@faces1 f1 1 10 2,5"}, "(faces1,)"},
    // Issued: the keyword text, lines delivered at once.
    {"IssuedFacesByIndex", 1, ASSEMBLY, GEOMETRY_ISSUE, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1[1:2]+f1[4:5]"}, "faceSeq=faces1"},
    {"IssuedFacesByMask", 2, ASSEMBLY, GEOMETRY_ISSUE, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1.getSequenceFromMask(mask='#12')"}, "faceSeq=faces1"},
    {"IssuedFacesByCoordinates", 0, ASSEMBLY, GEOMETRY_ISSUE, {{gdy_FACE_HIT, 1, {2, 5}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "@faces1 f1 1 10 2,5"}, "faceSeq=faces1"},
    {"IssuedFacesOfTwoInstancesByIndex", 1, ASSEMBLY, GEOMETRY_ISSUE,
     {{gdy_FACE_HIT, 1, {2, 5}}, {gdy_FACE_HIT, 2, {1}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1[1:2]+f1[4:5]", "f2 = obj.instances['Part-1-2'].faces",
      "faces2 = f2[0:1]"},
     "faceSeq=(faces1+faces2)"},
    {"IssuedFacesOfTwoInstancesByMask", 2, ASSEMBLY, GEOMETRY_ISSUE,
     {{gdy_FACE_HIT, 1, {2, 5}}, {gdy_FACE_HIT, 2, {1}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1.getSequenceFromMask(mask='#12')",
      "f2 = obj.instances['Part-1-2'].faces", "faces2 = f2.getSequenceFromMask(mask='#1')"},
     "faceSeq=(faces1+faces2)"},
    {"IssuedFacesOfTwoInstancesByCoordinates", 0, ASSEMBLY, GEOMETRY_ISSUE,
     {{gdy_FACE_HIT, 1, {2, 5}}, {gdy_FACE_HIT, 2, {1}}}, {},
     {A, "f1 = obj.instances['Part-1-1'].faces", "@faces1 f1 1 10 2,5", "f2 = obj.instances['Part-1-2'].faces",
      "@faces2 f2 2 10 1"},
     "faceSeq=(faces1+faces2)"},
    // Vertices alone, without keywords: the tuple of one sequence name.
    {"VerticesOfOneInstance", 1, ASSEMBLY, GEOMETRY, {{gdy_VERTEX_HIT, 1, {3}}}, {},
     {A, "v1 = obj.instances['Part-1-1'].vertices", "verts1 = v1[2:3]"}, "(verts1,)"},
    {"VerticesOfThePart", 1, PART, GEOMETRY, {{gdy_VERTEX_HIT, 0, {3}}}, {}, {P, "v = p.vertices", "verts = v[2:3]"},
     "(verts,)"},
    // Reference points: a tuple of subscripts with their own numbers in
    // every mode.
    {"RefPointsByIndex", 1, ASSEMBLY, GEOMETRY, {{gdy_REFPOINT_HIT, 1, {4, 9}}}, {},
     {A, "r1 = obj.instances['Part-1-1'].referencePoints", "refPoints1=(r1[4],r1[9],)"}, "(refPoints1,)"},
    {"RefPointsByMask", 2, ASSEMBLY, GEOMETRY, {{gdy_REFPOINT_HIT, 1, {4, 9}}}, {},
     {A, "r1 = obj.instances['Part-1-1'].referencePoints", "refPoints1=(r1[4],r1[9],)"}, "(refPoints1,)"},
    {"RefPointsByCoordinates", 0, ASSEMBLY, GEOMETRY, {{gdy_REFPOINT_HIT, 1, {4, 9}}}, {},
     {A, "r1 = obj.instances['Part-1-1'].referencePoints", "refPoints1=(r1[4],r1[9],)"}, "(refPoints1,)"},
    {"RefPointsOfTwoInstancesInASet", 1, ASSEMBLY, SET, {{gdy_REFPOINT_HIT, 1, {4}}, {gdy_REFPOINT_HIT, 2, {9}}}, {},
     {A, "r1 = obj.instances['Part-1-1'].referencePoints", "refPoints1=(r1[4],)",
      "r2 = obj.instances['Part-1-2'].referencePoints", "refPoints2=(r2[9],)"},
     "referencePoints=(refPoints1,refPoints2,)"},
    {"RefPointsOfOneInstanceInASet", 0, ASSEMBLY, SET, {{gdy_REFPOINT_HIT, 1, {4, 9}}}, {},
     {A, "r1 = obj.instances['Part-1-1'].referencePoints", "refPoints1=(r1[4],r1[9],)"},
     "referencePoints=refPoints1"},
    // Sets: elements and edges share the letter e, so each gets its line.
    {"ElementsAndEdgesByIndex", 1, ASSEMBLY, SET, {{gdy_ELEMENT_HIT, 1, {0, 2}}, {gdy_EDGE_HIT, 1, {5}}}, {},
     {A, "e1 = obj.instances['Part-1-1'].elements", "elements1 = e1[0:1]+e1[2:3]",
      "e1 = obj.instances['Part-1-1'].edges", "edges1 = e1[4:5]"},
     "elements=elements1,edges=edges1"},
    {"ElementsAndEdgesByMask", 2, ASSEMBLY, SET, {{gdy_ELEMENT_HIT, 1, {0, 2}}, {gdy_EDGE_HIT, 1, {5}}}, {},
     {A, "e1 = obj.instances['Part-1-1'].elements", "elements1 = e1.getSequenceFromMask(mask='#5')",
      "e1 = obj.instances['Part-1-1'].edges", "edges1 = e1.getSequenceFromMask(mask='#10')"},
     "elements=elements1,edges=edges1"},
    {"ElementsAndEdgesByCoordinates", 0, ASSEMBLY, SET, {{gdy_ELEMENT_HIT, 1, {0, 2}}, {gdy_EDGE_HIT, 1, {5}}}, {},
     {A, "e1 = obj.instances['Part-1-1'].elements", "elements1 = e1[0:1]+e1[2:3]",
      "e1 = obj.instances['Part-1-1'].edges", "@edges1 e1 1 11 5"},
     "elements=elements1,edges=edges1"},
    // Element faces of sets are written as masks in every mode.
    {"ElementFacesAlwaysByMask", 1, PART, SET, {{gdy_ELEMFACE_HIT, 0, {19}}}, {},
     {P, "e = p.elementFaces", "elementFaces = e.getSequenceFromMask(mask='#80000')"}, "elementFaces=elementFaces"},
    // Exclusion form.
    {"ExcludedFacesByIndex", 1, ASSEMBLY, EXCLUSION, {{gdy_FACE_HIT, 1, {1}}, {gdy_FACE_HIT, 2, {2}}}, {},
     {A, "xf1 = obj.instances['Part-1-1'].faces", "xFaces1 = xf1[0:1]", "xf2 = obj.instances['Part-1-2'].faces",
      "xFaces2 = xf2[1:2]"},
     "xFaces=xFaces1+xFaces2"},
    {"ExcludedFacesByMask", 2, ASSEMBLY, EXCLUSION, {{gdy_FACE_HIT, 1, {1}}, {gdy_FACE_HIT, 2, {2}}}, {},
     {A, "xf1 = obj.instances['Part-1-1'].faces", "xFaces1 = xf1.getSequenceFromMask(mask='#1')",
      "xf2 = obj.instances['Part-1-2'].faces", "xFaces2 = xf2.getSequenceFromMask(mask='#2')"},
     "xFaces=xFaces1+xFaces2"},
    {"ExcludedFacesByCoordinates", 0, ASSEMBLY, EXCLUSION, {{gdy_FACE_HIT, 1, {1}}, {gdy_FACE_HIT, 2, {2}}}, {},
     {A, "xf1 = obj.instances['Part-1-1'].faces", "@xFaces1 xf1 1 10 1", "xf2 = obj.instances['Part-1-2'].faces",
      "@xFaces2 xf2 2 10 2"},
     "xFaces=xFaces1+xFaces2"},
    // The reinforcement argument of sets.
    {"ReinforcedFacesByIndex", 1, PART, SET, {{gdy_FACE_HIT, 0, {1}, gdy_NO_SIDE, true}}, {},
     {P, "f = p.faces", "faces = f[0:1]"}, "faces=faces, reinforcement=True"},
    {"ReinforcedFacesByMask", 2, PART, SET, {{gdy_FACE_HIT, 0, {1}, gdy_NO_SIDE, true}}, {},
     {P, "f = p.faces", "faces = f.getSequenceFromMask(mask='#1')"}, "faces=faces, reinforcement=True"},
    {"ReinforcedFacesByCoordinates", 0, PART, SET, {{gdy_FACE_HIT, 0, {1}, gdy_NO_SIDE, true}}, {},
     {P, "f = p.faces", "@faces f 0 10 1"}, "faces=faces, reinforcement=True"},
    // Skins and stringers: pairs of a quoted name and a sequence.
    {"StringerByIndex", 1, PART, SET, {Reinf(gdy_EDGE_HIT, {3}, gdy_STRINGER_HIT, "S")}, {},
     {P, "e = p.edges", "edges = e[2:3]"}, "stringerEdges=(('S',edges),)"},
    {"StringerByMask", 2, PART, SET, {Reinf(gdy_EDGE_HIT, {3}, gdy_STRINGER_HIT, "S")}, {},
     {P, "e = p.edges", "edges = e.getSequenceFromMask(mask='#4')"}, "stringerEdges=(('S',edges),)"},
    {"StringerByCoordinates", 0, PART, SET, {Reinf(gdy_EDGE_HIT, {3}, gdy_STRINGER_HIT, "S")}, {},
     {P, "e = p.edges", "@edges e 0 11 3"}, "stringerEdges=(('S',edges),)"},
    {"SkinNameIsAQuotedLiteral", 1, PART, SET, {Reinf(gdy_FACE_HIT, {2}, gdy_SKIN_HIT, "it's\n")}, {},
     {P, "f = p.faces", "faces = f[1:2]"}, "skinFaces=(('it\\'s\\n',faces),)"},
    // Surfaces by side.
    {"SideOneFacesByIndex", 1, PART, SURFACE, {{gdy_FACE_HIT, 0, {2, 5}, gdy_SIDE1}}, {},
     {P, "s = p.faces", "side1Faces = s[1:2]+s[4:5]"}, "side1Faces=side1Faces"},
    {"SideOneFacesByMask", 2, PART, SURFACE, {{gdy_FACE_HIT, 0, {2, 5}, gdy_SIDE1}}, {},
     {P, "s = p.faces", "side1Faces = s.getSequenceFromMask(mask='#12')"}, "side1Faces=side1Faces"},
    {"SideOneFacesByCoordinates", 0, PART, SURFACE, {{gdy_FACE_HIT, 0, {2, 5}, gdy_SIDE1}}, {},
     {P, "s = p.faces", "@side1Faces s 0 10 2,5"}, "side1Faces=side1Faces"},
    {"SideOneFacesOfTwoInstances", 1, ASSEMBLY, SURFACE,
     {{gdy_FACE_HIT, 1, {2}, gdy_SIDE1}, {gdy_FACE_HIT, 2, {5}, gdy_SIDE1}}, {},
     {A, "s1 = obj.instances['Part-1-1'].faces", "side1Faces1 = s1[1:2]", "s2 = obj.instances['Part-1-2'].faces",
      "side1Faces2 = s2[4:5]"},
     "side1Faces=side1Faces1+side1Faces2"},
    {"ElementFacesOnFaceThreeByIndex", 1, PART, SURFACE, {{gdy_ELEMFACE_HIT, 0, {10}}}, {},
     {P, "f = p.elements", "face3Elements = f[1:2]"}, "face3Elements=face3Elements"},
    {"ElementFacesOnFaceThreeByMask", 2, PART, SURFACE, {{gdy_ELEMFACE_HIT, 0, {10}}}, {},
     {P, "f = p.elements", "face3Elements = f.getSequenceFromMask(mask='#2')"}, "face3Elements=face3Elements"},
    {"ElementFacesOnFaceThreeByCoordinates", 0, PART, SURFACE, {{gdy_ELEMFACE_HIT, 0, {10}}}, {},
     {P, "f = p.elements", "face3Elements = f[1:2]"}, "face3Elements=face3Elements"},
    // Mesh sequences: one pair of lines per hit.
    {"ElementsOfTwoInstances", 1, ASSEMBLY, MESH, {{gdy_ELEMENT_HIT, 1, {0, 1}}, {gdy_ELEMENT_HIT, 2, {3}}}, {},
     {A, "z1 = obj.instances['Part-1-1'].elements", "elems1 = z1[0:2]", "z2 = obj.instances['Part-1-2'].elements",
      "elems2 = z2[3:4]"},
     "(elems1,elems2,)"},
    {"NodesOfThePart", 2, PART, MESH, {{gdy_NODE_HIT, 0, {4}}}, {}, {P, "n1 = p.nodes", "nodes1 = n1[4:5]"},
     "(nodes1,)"},
    {"ElementFaceSides", 1, PART, MESH_SIDES, {{gdy_ELEMFACE_HIT, 0, {19}}}, {},
     {P, "e1 = p.elements", "face4Elems = e1[2:3]"}, "((face4Elems,FACE4),)"},
    // A hit that is neither element faces nor edges writes nothing but
    // counts in the hit numbers.
    {"ElementFaceSidesCountSkippedHits", 1, PART, MESH_SIDES, {{gdy_NODE_HIT, 0, {1}}, {gdy_ELEMFACE_HIT, 0, {19}}}, {},
     {P, "e2 = p.elements", "face4Elems2 = e2[2:3]"}, "((face4Elems2,FACE4),)"},
    // Element edge 1 of element 2: the list of index 1.
    {"ElementEdgeSides", 1, PART, MESH_SIDES, {{gdy_ELEMEDGE_HIT, 0, {65}}}, {},
     {P, "e1 = p.elements", "face2Elems = e1[2:3]"}, "((face2Elems,FACE2),)"},
    // A side given with the hit wins over the entity's own face.
    {"ElementFacesOnSideOne", 1, PART, MESH_SIDES, {{gdy_ELEMFACE_HIT, 0, {19}, gdy_SIDE1}}, {},
     {P, "e1 = p.elements", "side1Elems = e1[2:3]"}, "((side1Elems,SIDE1),)"},
    // A region with excluded edges.
    {"RegionWithExclusionByIndex", 1, ASSEMBLY, REGION, {{gdy_FACE_HIT, 1, {3}}}, {{gdy_EDGE_HIT, 1, {2}}},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1[2:3]", "xe1 = obj.instances['Part-1-1'].edges",
      "xEdges1 = xe1[1:2]"},
     "regionToolset.Region(faces=faces1, xEdges=xEdges1)"},
    {"RegionWithExclusionByMask", 2, ASSEMBLY, REGION, {{gdy_FACE_HIT, 1, {3}}}, {{gdy_EDGE_HIT, 1, {2}}},
     {A, "f1 = obj.instances['Part-1-1'].faces", "faces1 = f1.getSequenceFromMask(mask='#4')",
      "xe1 = obj.instances['Part-1-1'].edges", "xEdges1 = xe1.getSequenceFromMask(mask='#2')"},
     "regionToolset.Region(faces=faces1, xEdges=xEdges1)"},
    {"RegionWithExclusionByCoordinates", 0, ASSEMBLY, REGION, {{gdy_FACE_HIT, 1, {3}}}, {{gdy_EDGE_HIT, 1, {2}}},
     {A, "f1 = obj.instances['Part-1-1'].faces", "@faces1 f1 1 10 3", "xe1 = obj.instances['Part-1-1'].edges",
      "@xEdges1 xe1 1 11 2"},
     "regionToolset.Region(faces=faces1, xEdges=xEdges1)"},
};

class GoldenTextTest : public CommandObjTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenTextTest, WritesTheJournalLinesAndText) {
  Golden const& g = GetParam();
  Mode(g.mode);
  rgnK_CommandObj writer(&Command(g.object) == part_.get() ? &Part() : &Assembly());
  gcu_GeomCommandObj const& command = Command(g.object);
  gdy_CompositeHitSet hits = Hits(g.hits);
  gdy_CompositeHitSet excluded = Hits(g.excluded);
  cow_String lines, text;
  switch (g.writer) {
    case GEOMETRY:
      writer.CreateGeometrySequences(&hits, command, nullptr, lines, text, false, true);
      break;
    case GEOMETRY_ISSUE: {
      int before = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
      text = writer.CreateGeometrySequences(&hits, command, nullptr, lines, text, true, true);
      ASSERT_EQ(cmdK_CommandDeliveryRole::Instance().Delivered().Length(), before + 1);
      EXPECT_EQ(cmdK_CommandDeliveryRole::Instance().Delivered().Last().Std(), lines.Std());
      break;
    }
    case SET:
      writer.CreateSetSequences(&hits, command, lines, text, true, false, true);
      break;
    case EXCLUSION:
      writer.CreateExclusionSetSequences(&hits, command, lines, text);
      break;
    case SURFACE:
      writer.CreateSurfaceSequences(&hits, command, lines, text);
      break;
    case MESH:
      writer.CreateMeshSequence(&hits, g.hits[0].kind == gdy_NODE_HIT ? 1 : 2, command, lines, text, false);
      break;
    case MESH_SIDES:
      writer.CreateMeshSideSequences(&hits, command, lines, text, false);
      break;
    case REGION:
      writer.CreateSetBasedRegion(&hits, &excluded, command, lines, text);
      break;
  }
  EXPECT_EQ(lines.Std(), Expand(g.object, g.lines));
  EXPECT_EQ(text.Std(), g.text);
}

INSTANTIATE_TEST_SUITE_P(AllForms, GoldenTextTest, ::testing::ValuesIn(goldens),
                         [](::testing::TestParamInfo<Golden> const& info) { return std::string(info.param.name); });

TEST_F(CommandObjTest, VariableLinesAreWrittenOnlyWhileNotCurrent) {
  cow_String lines("f1 = obj.faces\n");
  EXPECT_TRUE(rgnK_CommandObj::IsLineCurrent("f1 = obj.faces", lines));
  // Whole lines only: "f1 = obj.faces" does not stand inside "xf1 = obj.faces".
  EXPECT_FALSE(rgnK_CommandObj::IsLineCurrent("f1 = obj.faces", "xf1 = obj.faces\n"));
  // Reassigned since: written again.
  EXPECT_FALSE(rgnK_CommandObj::IsLineCurrent("f1 = obj.faces", "f1 = obj.faces\nf1 = obj.edges\n"));
  // Another variable that ends in the same letters is no reassignment.
  EXPECT_TRUE(rgnK_CommandObj::IsLineCurrent("f1 = obj.faces", "f1 = obj.faces\nxf1 = obj.edges\n"));

  // A second pick appended to the same lines reuses the current variable.
  Mode(1);
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet first = Hits({{gdy_FACE_HIT, 0, {1}}}), second = Hits({{gdy_FACE_HIT, 0, {2}}});
  cow_String l, text;
  writer.CreateSetSequences(&first, *part_, l, text, true, false, true);
  writer.CreateExclusionSetSequences(&second, *part_, l, text);
  writer.CreateSetSequences(&second, *part_, l, text, true, false, true);
  EXPECT_EQ(l.Std(), "p = tst_part\nf = p.faces\nfaces = f[0:1]\nxf = p.faces\nxFaces = xf[1:2]\nfaces = f[1:2]\n");
}

TEST_F(CommandObjTest, PicksWithoutEntitiesWriteNothing) {
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet none;
  cow_String lines("kept\n"), text("kept");
  EXPECT_TRUE(writer.CreateGeometrySequences(&none, *part_, nullptr, lines, text, false, true).IsEmpty());
  writer.CreateSetSequences(&none, *part_, lines, text, true, false, true);
  writer.CreateSurfaceSequences(&none, *part_, lines, text);
  EXPECT_TRUE(writer.CreateMeshSequence(&none, 2, *part_, lines, text, false).IsEmpty());
  EXPECT_EQ(lines.Std(), "kept\n");
  EXPECT_EQ(text.Std(), "kept");
  cow_String region;
  writer.CreateSurfaceBasedRegion(&none, *part_, lines, region);
  EXPECT_EQ(region.Std(), "regionToolset.Region()");
}

// Mesh numbers past the part's mesh are refused before any text, the
// first past the last node or element and the largest; the last one is
// written.
TEST_F(CommandObjTest, MeshNumbersOutsideThePartsMeshAreRefusedBeforeAnyText) {
  Mode(1);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(Part().ConstGetFeatureList(), 1000);
  ASSERT_NE(mesh, nullptr);
  int nodes = mesh->NumNodes(), elements = mesh->NumElements();
  ASSERT_GT(elements, 0);
  struct Row {
    char const* name;
    int kind;
    int last;  // the last number that names an entity
  };
  Row const rows[] = {{"node", gdy_NODE_HIT, nodes - 1},
                      {"element", gdy_ELEMENT_HIT, elements - 1},
                      {"element face", gdy_ELEMFACE_HIT, elements * 8 - 1},
                      {"element edge", gdy_ELEMEDGE_HIT, elements * 32 - 1}};
  rgnK_CommandObj writer(&Part());
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    for (int n : {row.last + 1, 2147483647}) {
      gdy_CompositeHitSet hits = Hits({{row.kind, 0, {0, n}}});
      cow_String lines("kept\n"), text("kept");
      EXPECT_THROW(writer.CreateSetSequences(&hits, *part_, lines, text, false, false, true), omu_ValueErrorException)
          << n;
      EXPECT_EQ(lines.Std(), "kept\n");
      EXPECT_EQ(text.Std(), "kept");
    }
    gdy_CompositeHitSet last = Hits({{row.kind, 0, {row.last}}});
    cow_String lines, text;
    writer.CreateSetSequences(&last, *part_, lines, text, false, false, true);
    EXPECT_FALSE(text.IsEmpty());
  }
}

// Numbers that name no face of the box (it has six) are refused before any
// text is written, by every writer, and without a mask for the largest.
TEST_F(CommandObjTest, NumbersOutsideThePartAreRefusedBeforeAnyText) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  for (int n : {-1, 0, 7, 2147483647})
    for (int w = 0; w < 3; ++w) {
      gdy_CompositeHitSet hits;
      for (int k : {1, n})
        hits.AddCompositeHit(
            std::make_unique<gdy_SingleCompHit>(gdy_CompositeHitCTX(gdy_SINGLE, gdy_COMPOSITE_HITREC, gdy_FACE_HIT,
                                                                    w == 2 ? gdy_SIDE1 : gdy_NO_SIDE, InstanceId(0)),
                                                k));
      cow_String lines("kept\n"), text("kept");
      if (w == 0) {
        EXPECT_THROW(writer.CreateGeometrySequences(&hits, *part_, nullptr, lines, text, false, false),
                     omu_ValueErrorException) << n;
      } else if (w == 1) {
        EXPECT_THROW(writer.CreateSetSequences(&hits, *part_, lines, text, false, false, true),
                     omu_ValueErrorException) << n;
      } else {
        EXPECT_THROW(writer.CreateSurfaceSequences(&hits, *part_, lines, text), omu_ValueErrorException) << n;
      }
      EXPECT_EQ(lines.Std(), "kept\n");
      EXPECT_EQ(text.Std(), "kept");
    }
}

TEST_F(CommandObjTest, IgnoredEntitiesUseTheirOwnRepositories) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet hits = Hits({{gdy_EDGE_HIT, 0, {1}}, {gdy_VERTEX_HIT, 0, {2}}});
  hits.GetCompositeHit(0)->Context().ignored = true;
  cow_String lines, text;
  writer.CreateGeometrySequences(&hits, *part_, nullptr, lines, text, false, false);
  EXPECT_EQ(lines.Std(), "p = tst_part\ne = p.ignoredEdges\nedges = e[0:1]\nv = p.ignoredVertices\nverts = v[1:2]\n");
  EXPECT_EQ(text.Std(), "(verts,edges,)");
}

TEST_F(CommandObjTest, SkinsAndStringersTogetherReportTheErrorAndSkippedHitsAWarning) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  // Skin faces with skin edges are one kind of reinforcement: no error.
  gdy_CompositeHitSet skins =
      Hits({Reinf(gdy_FACE_HIT, {1}, gdy_SKIN_HIT, "K"), Reinf(gdy_EDGE_HIT, {2}, gdy_SKIN_HIT, "K")});
  cow_String lines, text;
  writer.CreateSetSequences(&skins, *part_, lines, text, true, false, true);
  EXPECT_EQ(text.Std(), "skinEdges=(('K',edges2),), skinFaces=(('K',faces),)");
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::ERROR).empty());

  gdy_CompositeHitSet mixed = Hits({Reinf(gdy_FACE_HIT, {1}, gdy_SKIN_HIT, "K"),
                                    Reinf(gdy_EDGE_HIT, {2}, gdy_STRINGER_HIT, "S"), {gdy_FACE_HIT, 0, {3}},
                                    {gdy_EDGE_HIT, 0, {4}}});
  lines = text = cow_String();
  writer.CreateSetSequences(&mixed, *part_, lines, text, true, false, true);
  EXPECT_EQ(text.Std(), "stringerEdges=(('S',edges2),), skinFaces=(('K',faces),)");
  std::vector<cow_String> errors = cmdC_GetWIP()->Texts(wip_Record::ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].Std(), "A set containing both skins and stringers is not supported.");
  std::vector<cow_String> warnings = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Std(), "Skipped 2 non-skin or non-stringer entities.");
}

TEST_F(CommandObjTest, SurfaceHitsWithoutASideAreLeftOut) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet hits = Hits({{gdy_FACE_HIT, 0, {1}}, {gdy_FACE_HIT, 0, {2}, gdy_SIDE2}});
  cow_String lines, text;
  writer.CreateSurfaceSequences(&hits, *part_, lines, text);
  EXPECT_EQ(text.Std(), "side2Faces=side2Faces");
  EXPECT_EQ(lines.Std(), "p = tst_part\ns = p.faces\nside2Faces = s[1:2]\n");
  // A face on an end is written under the invalid keyword.
  gdy_CompositeHitSet end = Hits({{gdy_FACE_HIT, 0, {2}, gdy_END1}});
  writer.CreateSurfaceSequences(&end, *part_, lines, text);
  EXPECT_EQ(text.Std(), "invalidFaces=invalidFaces");
}

TEST_F(CommandObjTest, SetDeliversTheLinesThenOneCallWithQuotedName) {
  Mode(1);
  gdy_Scene scene;
  scene.SetCommandObject(assembly_.get());
  gcu_SetCurrentScene(&scene);
  rgnK_CommandObj writer;
  gdy_CompositeHitSet hits = Hits({{gdy_FACE_HIT, 1, {3}}});
  gdy_CompositeHitSet excluded = Hits({{gdy_FACE_HIT, 1, {4}}});
  gdy_CompositeHitSet empty;
  cmdK_CommandDeliveryRole& d = cmdK_CommandDeliveryRole::Instance();

  int before = d.Delivered().Length();
  writer.Set("Set'1\nx", &hits, &excluded);
  ASSERT_EQ(d.Delivered().Length(), before + 2);
  EXPECT_EQ(d.Delivered()[before].Std(),
            "obj = tst_asm\nf1 = obj.instances['Part-1-1'].faces\nfaces1 = f1[2:3]\n"
            "xf1 = obj.instances['Part-1-1'].faces\nxFaces1 = xf1[3:4]\n");
  EXPECT_EQ(d.Delivered()[before + 1].Std(), "obj.Set(faces=faces1, xFaces=xFaces1, name='Set\\'1\\nx')");

  before = d.Delivered().Length();
  writer.Set("S2", &hits, &empty);
  ASSERT_EQ(d.Delivered().Length(), before + 2);
  EXPECT_EQ(d.Delivered()[before + 1].Std(), "obj.Set(faces=faces1, name='S2')");

  before = d.Delivered().Length();
  gdy_CompositeHitSet sided = Hits({{gdy_FACE_HIT, 2, {1}, gdy_SIDE2}});
  writer.GeometrySurface("Surf-1", &sided);
  ASSERT_EQ(d.Delivered().Length(), before + 2);
  EXPECT_EQ(d.Delivered()[before].Std(), "obj = tst_asm\ns1 = obj.instances['Part-1-2'].faces\nside2Faces1 = s1[0:1]\n");
  EXPECT_EQ(d.Delivered()[before + 1].Std(), "obj.Surface(side2Faces=side2Faces1, name='Surf-1')");

  // Without a current scene nothing is sent.
  gcu_SetCurrentScene(nullptr);
  before = d.Delivered().Length();
  writer.Set("S3", &hits, nullptr);
  EXPECT_EQ(d.Delivered().Length(), before);
}

TEST_F(CommandObjTest, RegionTextOfHitRecordsAndTheirEdges) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  brp_HitRecord face(brp_HitRecord::brp_FACE, 1000, 2), edge(brp_HitRecord::brp_EDGE, 1000, 3),
      other(brp_HitRecord::brp_NONE, 1000, 4);
  brp_HitRecord const* records[] = {&face, &edge, &other};
  cow_String lines, region;
  writer.GetRegionCommandStrings(records, 3, *part_, lines, region);
  EXPECT_EQ(lines.Std(), "p = tst_part\nf = p.faces\nfaces = f[1:2]\ne = p.edges\nedges = e[2:3]\n");
  EXPECT_EQ(region.Std(), "regionToolset.Region(edges=edges,faces=faces)");
  writer.GetEdgeCommandStrings(records, 3, *part_, lines, region);
  EXPECT_EQ(region.Std(), "regionToolset.Region(edges=edges)");
  int faces = 0, edges = 0;
  gdy_CompositeHitSet hits = Hits({{gdy_FACE_HIT, 0, {1, 2}}, {gdy_EDGE_HIT, 0, {3}}, {gdy_FACE_HIT, 1, {1}}});
  rgnK_CommandObj::CountPickedFacesAndEdges(&hits, 1000, faces, edges);
  EXPECT_EQ(faces, 2);
  EXPECT_EQ(edges, 1);
}

TEST_F(CommandObjTest, SequenceCommandOfRecordsOfOneType) {
  rgnK_CommandObj writer(&Part());
  brp_HitRecord f2(brp_HitRecord::brp_FACE, 1000, 2), f5(brp_HitRecord::brp_FACE, 1000, 5),
      e1(brp_HitRecord::brp_EDGE, 1000, 1);
  brp_HitRecord const* records[] = {&f5, &e1, &f2, &f5};
  ftr_EvaluatedRep const& rep = Part().ConstGetFeatureList().ConstEvaluatedRep();
  Mode(1);
  EXPECT_EQ(writer.CreateSequenceCmd(records, 4, nullptr, rep, brp_HitRecord::brp_FACE, "faceList", "f", part_.get()).Std(),
            "faceList = f[1:2]+f[4:5]");
  EXPECT_EQ(writer.CreateSequenceCmd(records, 4, nullptr, rep, brp_HitRecord::brp_CELL, "cellList", "c", part_.get()).Std(),
            "cellList = c[0:0]");
  Mode(0);
  omu_Arguments a5, a2;
  part_->GetGeomPosition(f5, &rep, a5, "coordinates", "normal");
  part_->GetGeomPosition(f2, &rep, a2, "coordinates", "normal");
  std::string expected = "faceList=(f.findAt" + a5.AsString(0).Std() + ", f.findAt" + a2.AsString(0).Std() +
                         ", f.findAt" + a5.AsString(0).Std() + ")";
  EXPECT_EQ(writer.CreateSequenceCmd(records, 4, nullptr, rep, brp_HitRecord::brp_FACE, "faceList", "f", part_.get()).Std(),
            expected);
}

// Issued mesh sequences: lines delivered at once, the text closed also for
// several hits; the assembly's own mesh is addressed on the object variable.
TEST_F(CommandObjTest, IssuedMeshSequencesAreDeliveredAndClosed) {
  rgnK_CommandObj writer(&Assembly());
  cmdK_CommandDeliveryRole& d = cmdK_CommandDeliveryRole::Instance();
  gdy_CompositeHitSet two = Hits({{gdy_ELEMENT_HIT, 1, {0}}, {gdy_ELEMENT_HIT, 0, {3}}});
  cow_String lines, text("kept");
  int before = d.Delivered().Length();
  cow_String result = writer.CreateMeshSequence(&two, 2, *assembly_, lines, text, true);
  EXPECT_EQ(result.Std(), "(elems1,elems2,)");
  EXPECT_EQ(text.Std(), "kept");
  EXPECT_EQ(lines.Std(),
            "obj = tst_asm\nz1 = obj.instances['Part-1-1'].elements\nelems1 = z1[0:1]\nz2 = obj.elements\n"
            "elems2 = z2[3:4]\n");
  ASSERT_EQ(d.Delivered().Length(), before + 1);
  EXPECT_EQ(d.Delivered().Last().Std(), lines.Std());
  // An object of another kind writes empty variable lines.
  EXPECT_EQ(rgnK_CommandObj::MeshVariableLine(gcu_GeomCommandObj(nullptr, omu_Shortcut()), "z1", "elements", 1000).Std(),
            "\n");
}

// Hits without a side in a surface pick: one message each, no text.
TEST_F(CommandObjTest, SurfaceHitsWithoutAnySideGiveOneMessageEach) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet hits = Hits({{gdy_FACE_HIT, 0, {1}}, {gdy_EDGE_HIT, 0, {2}}});
  cow_String lines, text;
  writer.CreateSurfaceSequences(&hits, *part_, lines, text);
  EXPECT_EQ(text.Std(), "");
  EXPECT_EQ(lines.Std(), "p = tst_part\n");
  std::vector<cow_String> printed = cmdC_GetWIP()->Texts(wip_Record::PRINT);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0].Std(), "Skipping entity with invalid surface type for surface creation.\n");
}

TEST_F(CommandObjTest, PerHitSequencesAreDeliveredAndSummed) {
  Mode(1);
  rgnK_CommandObj writer(&Part());
  gdy_CompositeHitSet hits = Hits({{gdy_FACE_HIT, 0, {1}}, {gdy_EDGE_HIT, 0, {2}}});
  cow_String name("tst_seq");
  cmdK_CommandDeliveryRole& d = cmdK_CommandDeliveryRole::Instance();
  int before = d.Delivered().Length();
  writer.CreateSetSequencePerHit(&hits, *part_, name);
  EXPECT_EQ(name.Std(), "tst_seq=tst_seq_0+tst_seq_1");
  ASSERT_EQ(d.Delivered().Length(), before + 5);
  EXPECT_EQ(d.Delivered()[before + 1].Std(), "tst_seq_0=faces");
  EXPECT_EQ(d.Delivered()[before + 3].Std(), "tst_seq_1=edges");
  EXPECT_EQ(d.Delivered()[before + 4].Std(), "tst_seq=tst_seq_0+tst_seq_1");
}

}  // namespace
