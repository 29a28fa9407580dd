// The mesh verification tool: selection, criteria and the classes they
// support, the analysis checks, statistics, result queries and reports.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gdy_CompositeHit.h"
#include "gdy_Reinforcement.h"
#include "gme_ReinforcementBuilder.h"
#include "mgt_MeshVerifyTool.h"
#include "mgt_VerifyFixture.h"
#include "nex_Exception.h"

namespace {

class mgt_MeshVerifyToolTest : public mgt_VerifyFixture {
protected:
  mgt_MeshPart MixedPart() const { return mgt_MeshPart(&Object("Mixed"), 1000); }
  std::vector<int> Ids(omu_Varray<int> const& a) const { return std::vector<int>(a.begin(), a.end()); }
  std::vector<float> Values(mgt_MeshVerifyTool const& tool, unsigned instance) const {
    cow_List<float> v;
    tool.GetValues(instance, v);
    return v.ToVector();
  }
};

TEST(mgt_GetElementClassShape, EveryTopologyCode) {
  gme_BasicElementShape const expected[] = {gme_PointShape, gme_Line,    gme_Line,  gme_Tri,   gme_Tri,  gme_Quad,
                                            gme_Quad,       gme_NoShape, gme_Hex,   gme_Hex,   gme_Wedge, gme_Wedge,
                                            gme_Tet,        gme_Tet,     gme_NoShape, gme_NoShape};
  for (int code = 0; code < 16; ++code) EXPECT_EQ(mgt_GetElementClassShape(code), expected[code]) << code;
  EXPECT_EQ(mgt_GetElementClassShape(-1), gme_NoShape);
  EXPECT_EQ(mgt_GetElementClassShape(bme_ElementClass("C3D5")), gme_NoShape);
  EXPECT_EQ(mgt_GetElementClassShape(bme_ElementClass("MASS")), gme_PointShape);
  EXPECT_EQ(mgt_GetElementClassShape(bme_ElementClass("C3D10")), gme_Tet);
}

struct FormatCase {
  char const* name;
  float value;
  int criterion;
  char const* text;
};

TEST(mgt_FormatCheckValue, FormatsByCriterionAndSize) {
  FormatCase const cases[] = {
      {"AspectRatio", 2.5f, 3, "2.50"},         {"Thousands", 5000.0f, 3, "5000"},
      {"TinyEdge", 0.0005f, 6, "5.00e-04"},     {"ShapeFactor", 0.5f, 4, "0.500000"},
      {"TinyShapeFactor", 0.000001f, 4, "1.00e-06"}, {"SmallAngle", 0.005f, 1, "0.0050"},
      {"Millions", 2000000.0f, 3, "2.00e+06"},  {"Angle", 45.0f, 2, "45.00"},
      {"Hundredths", 0.005f, 7, "0.00500"},     {"Tenths", 0.05f, 8, "0.0500"},
      {"BelowOne", 0.5f, 0, "0.500"},           {"Hundreds", 250.0f, 9, "250.0"},
      {"Negative", -1.0f, 3, "-1.00e+00"},
  };
  for (FormatCase const& c : cases) EXPECT_EQ(mgt_FormatCheckValue(c.value, c.criterion), c.text) << c.name;
}

TEST(mgt_GetShapeLabel, LabelsEveryShape) {
  char const* const expected[] = {"", "Hex", "Tet", "Wedge", "Quad", "Tri", "Line", "Point", ""};
  for (int s = 0; s <= 8; ++s) {
    atr_String text("x");
    mgt_GetShapeLabel(text, gme_BasicElementShape(s));
    EXPECT_EQ(text, expected[s]) << s;
  }
}

struct SupportCase {
  char const* name;
  gme_MQMType criterion;
  unsigned evaluated;
  unsigned unsupported;
};

// Mixed holds 2 quads, 3 tris, a line and a point. Criterion 0 on the first
// instance follows the analysis checks' support (lines evaluated); on the
// next one the general rules (lines not).
TEST_F(mgt_MeshVerifyToolTest, EachCriterionEvaluatesTheClassesItSupports) {
  SupportCase const cases[] = {
      {"Distortion", gme_MQM_Distortion, 6, 1},   {"MinAngle", gme_MQM_MinAngle, 5, 2},
      {"MaxAngle", gme_MQM_MaxAngle, 5, 2},       {"AspectRatio", gme_MQM_AspectRatio, 6, 1},
      {"ShapeFactor", gme_MQM_ShapeFactor, 3, 4}, {"AnalysisChecks", gme_MQM_SolverChecks, 6, 1},
      {"ShortestEdge", gme_MQM_ShortestEdge, 6, 1}, {"LongestEdge", gme_MQM_LongestEdge, 6, 1},
      {"NotEvaluated", gme_MQM_None, 0, 0},
  };
  for (SupportCase const& c : cases) {
    SCOPED_TRACE(c.name);
    mgt_MeshVerifyTool tool(Object("Mixed"), false);
    ASSERT_TRUE(tool.SetPart(MixedPart()));
    EXPECT_EQ(tool.Compute(c.criterion), c.evaluated);
    EXPECT_EQ(tool.NumElements(1000), c.criterion == gme_MQM_None ? 7u : c.evaluated + c.unsupported);
    // Not computed (criterion 10): the classes the criterion rejects.
    EXPECT_EQ(tool.UnsupportedElements(1000), c.criterion == gme_MQM_None || c.unsupported > 0);
    if (c.criterion != gme_MQM_None && c.criterion != gme_MQM_SolverChecks) {
      EXPECT_EQ(Values(tool, 1000).size(), c.evaluated);
    }
  }
  // Two instances: the first takes the analysis-check rule, the second,
  // computed while the first's values are kept, the general one.
  mgt_MeshVerifyTool assembly(Assembly(), false);
  ASSERT_TRUE(assembly.SetParts(mgt_MeshPartArray(&Assembly(), true)));
  EXPECT_EQ(assembly.Compute(unsigned(mixed1), gme_MQM_Distortion), 6u);
  EXPECT_EQ(assembly.Compute(unsigned(mixed2), gme_MQM_Distortion), 5u);
  EXPECT_EQ(assembly.NumElements(unsigned(mixed2)), 7u);
  omu_Varray<int> unsupported;
  ASSERT_TRUE(assembly.GetUnsupportedElements(unsigned(mixed2), unsupported));
  EXPECT_EQ(Ids(unsupported), (std::vector<int>{5, 6}));
  // Computing an instance again clears the results of every instance.
  EXPECT_EQ(assembly.Compute(unsigned(mixed2), gme_MQM_Distortion), 6u);
  cow_List<float> v;
  EXPECT_FALSE(assembly.GetValues(unsigned(mixed1), v));
  EXPECT_EQ(assembly.NumElements(unsigned(mixed1)), 7u);  // the selected count
  // Another criterion clears too.
  EXPECT_EQ(assembly.Compute(unsigned(mixed1), gme_MQM_AspectRatio), 6u);
  EXPECT_FALSE(assembly.GetValues(unsigned(mixed2), v));
}

// Only tris are measured for the shape factor; lines only for the criteria
// of lengths; a shape filter without matching class gives nothing.
TEST_F(mgt_MeshVerifyToolTest, ShapeFilterAndUnsupportedElements) {
  mgt_MeshVerifyTool tool(Object("Mixed"), false);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  EXPECT_EQ(tool.Compute(gme_MQM_ShapeFactor), 3u);
  omu_Varray<int> unsupported;
  ASSERT_TRUE(tool.GetUnsupportedElements(1000, unsupported));
  EXPECT_EQ(Ids(unsupported), (std::vector<int>{0, 1, 5, 6}));
  std::vector<float> sf = Values(tool, 1000);
  ASSERT_EQ(sf.size(), 3u);
  EXPECT_NEAR(sf[0], 1.0, 1e-6);
  EXPECT_NEAR(sf[1], std::sqrt(3.0) / 2, 1e-6);

  tool.SetShape(gme_Hex);
  EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), 0u);
  EXPECT_EQ(tool.NumElements(1000), 0u);
  EXPECT_FALSE(tool.UnsupportedElements(1000));
  EXPECT_TRUE(Values(tool, 1000).empty());
  tool.SetShape(gme_Line);
  EXPECT_EQ(tool.Compute(gme_MQM_LongestEdge), 1u);
  EXPECT_EQ(Values(tool, 1000), (std::vector<float>{2.0f}));
  EXPECT_EQ(tool.Compute(gme_MQM_MaxAngle), 0u);
  EXPECT_EQ(tool.NumElements(1000), 1u);
  tool.SetShape(gme_PointShape);
  for (gme_MQMType c : {gme_MQM_Distortion, gme_MQM_AspectRatio, gme_MQM_ShortestEdge, gme_MQM_LongestEdge}) {
    EXPECT_EQ(tool.Compute(c), 0u);
    EXPECT_EQ(tool.NumElements(1000), 1u);
  }
  EXPECT_EQ(tool.ComputeSolverChecks(false, false), 0u);
  EXPECT_EQ(tool.NumElements(1000), 1u);
}

// Thresholds include their value on either side; the first of equal worst
// values is reported; the analysis checks list errors, warnings and the
// unsupported elements.
TEST_F(mgt_MeshVerifyToolTest, FailedElementsWorstValuesAndAnalysisChecks) {
  mgt_MeshVerifyTool tool(Object("Mixed"), false);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  ASSERT_EQ(tool.Compute(gme_MQM_AspectRatio), 6u);
  omu_Varray<int> failed;
  ASSERT_TRUE(tool.GetFailedElements(1000, 2.0f, failed));  // larger is worse: >= 2
  EXPECT_EQ(Ids(failed), (std::vector<int>{1}));
  float average = 0, worst = 0;
  unsigned element = 99;
  ASSERT_TRUE(tool.GetAverageAndWorst(1000, average, worst, element));
  EXPECT_FLOAT_EQ(worst, 2.0f);
  EXPECT_EQ(element, 1u);
  EXPECT_NEAR(average, (1 + 2 + 1 + 2 * std::sqrt(3.0) + 1) / 6, 1e-6);

  ASSERT_EQ(tool.Compute(gme_MQM_MinAngle), 5u);
  failed.Clear();
  ASSERT_TRUE(tool.GetFailedElements(1000, 45.0f, failed));  // smaller is worse: <= 45
  EXPECT_EQ(Ids(failed), (std::vector<int>{3, 4}));
  ASSERT_TRUE(tool.GetAverageAndWorst(1000, average, worst, element));
  EXPECT_NEAR(worst, 45.0f, 1e-4);
  EXPECT_EQ(element, 3u);  // the first of the two right tris
  unsigned instance = 0;
  ASSERT_TRUE(tool.GetAverageAndWorst(average, worst, element, instance));
  EXPECT_EQ(instance, 1000u);
  EXPECT_EQ(element, 3u);

  ASSERT_EQ(tool.ComputeSolverChecks(false, false), 6u);
  EXPECT_FALSE(tool.GetAverageAndWorst(average, worst, element, instance));
  omu_Varray<int> errors, warnings, none;
  ASSERT_TRUE(tool.GetFailWarnElems(1000, errors, warnings));
  EXPECT_EQ(errors.Length(), 0);
  EXPECT_EQ(warnings.Length(), 0);
  ASSERT_TRUE(tool.GetUnsupportedElements(1000, none));
  EXPECT_EQ(Ids(none), (std::vector<int>{6}));
  unsigned ne = 9, nw = 9;
  EXPECT_TRUE(tool.GetNumFailWarn(ne, nw));
  EXPECT_EQ(ne + nw, 0u);
  EXPECT_EQ(Values(tool, 1000), (std::vector<float>{0.0f}));
}

// Selection calls refuse another object, an empty array or region list and
// an empty hit set, and keep what was selected.
TEST_F(mgt_MeshVerifyToolTest, BadSelectionsLeaveTheSelection) {
  mgt_MeshVerifyTool tool(Object("Mixed"), false);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  ASSERT_EQ(tool.Compute(gme_MQM_AspectRatio), 6u);
  EXPECT_FALSE(tool.SetPart(mgt_MeshPart(&Object("Tets"), 1000)));
  EXPECT_FALSE(tool.SetParts(mgt_MeshPartArray()));
  EXPECT_FALSE(tool.SetParts(mgt_MeshPartArray(&Object("Tets"), true)));
  EXPECT_FALSE(tool.SetRegions(cow_List<gml_InstanceGC>(), cow_List<unsigned>()));
  EXPECT_FALSE(tool.SetRegions(gdy_CompositeHitSet()));
  EXPECT_EQ(tool.NumElements(1000), 7u);
  EXPECT_EQ(Values(tool, 1000).size(), 6u);
  omu_Varray<int> ids;
  tool.GetInstanceIds(ids);
  EXPECT_EQ(Ids(ids), (std::vector<int>{1000}));
}

// Picked elements: only they are measured, their classes counted.
TEST_F(mgt_MeshVerifyToolTest, ElementSelectionMeasuresThePickedElements) {
  mgt_MeshVerifyTool tool(Object("Mixed"), false);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX ctx;
  ctx.kind = 3;
  ctx.instanceId = 1000;
  hits.AddHit(ctx, 1);
  hits.AddHit(ctx, 3);
  hits.AddHit(ctx, 6);
  ASSERT_TRUE(tool.SetRegions(hits));
  EXPECT_EQ(tool.NumElements(1000), 3u);
  EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), 2u);
  omu_Varray<int> unsupported;
  ASSERT_TRUE(tool.GetUnsupportedElements(1000, unsupported));
  EXPECT_EQ(Ids(unsupported), (std::vector<int>{6}));
  int stats[11];
  ASSERT_TRUE(tool.GetStats(stats));
  EXPECT_EQ(std::vector<int>(stats, stats + 11), (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 4 + 3 + 1, 0, 0, 0}));
  EXPECT_EQ(tool.ComputeSolverChecks(false, false), 2u);
  EXPECT_EQ(tool.NumElements(1000), 3u);
}

// Environment switches that simulate memory failures of the whole-part
// checks; nothing is stored for the instance then.
TEST_F(mgt_MeshVerifyToolTest, SimulatedMemoryFailuresOfTheChecks) {
  struct Env {
    char const* name;
    char const* value;
  };
  mgt_MeshVerifyTool tool(Object("Mixed"), false);
  ASSERT_TRUE(tool.SetPart(MixedPart()));
  ::setenv("ZENTRO_OUTOFMEMORY_TESTING", "ON", 1);
  EXPECT_THROW(tool.ComputeSolverChecks(false, false), nex_OutOfMemoryException);
  EXPECT_EQ(Values(tool, 1000).size(), 0u);
  ::setenv("ZENTRO_OUTOFMEMORY_TESTING", "on", 1);
  ::setenv("ZENTRO_BADALLOC_TESTING", "ON", 1);
  EXPECT_THROW(tool.ComputeSolverChecks(false, false), std::bad_alloc);
  cow_List<float> v;
  EXPECT_FALSE(tool.GetValues(1000, v));
  // With a shape filter the parts are checked class by class and the
  // switches are not read.
  tool.SetShape(gme_Tri);
  EXPECT_EQ(tool.ComputeSolverChecks(false, false), 3u);
  ::setenv("ZENTRO_BADALLOC_TESTING", "ON ", 1);
  tool.SetShape(gme_NoShape);
  EXPECT_EQ(tool.ComputeSolverChecks(false, false), 6u);
  ::unsetenv("ZENTRO_OUTOFMEMORY_TESTING");
  ::unsetenv("ZENTRO_BADALLOC_TESTING");
}

// Statistics: shapes, nodes, second order, regions of a native mesh.
TEST_F(mgt_MeshVerifyToolTest, StatisticsOfPartsAndElements) {
  mgt_MeshVerifyTool tool(Object("Odd"), false);
  ASSERT_TRUE(tool.SetPart(mgt_MeshPart(&Object("Odd"), 1000)));
  int stats[11];
  ASSERT_TRUE(tool.GetStats(stats));
  // The pyramid has no slot but brings its apex node.
  EXPECT_EQ(std::vector<int>(stats, stats + 11), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(mgt_MeshVerifyTool::GetStatsIndex(gme_NoShape), 9999);
  EXPECT_FALSE(tool.Has2ndOrderElem());

  // A native mesh in part mode counts its meshed regions.
  mgt_MeshVerifyTool box(Part(), false);
  ASSERT_TRUE(box.SetPart(mgt_MeshPart(&Part(), 1000)));
  ASSERT_TRUE(box.GetStats(stats));
  EXPECT_EQ(stats[4], 6);
  EXPECT_EQ(stats[7], mgt_MeshPart(&Part(), 1000).ConstGetMesh()->NumNodes());
  EXPECT_EQ(stats[10], mgt_MeshPart(&Part(), 1000).ConstGetNativeMesh()->GetNumMeshedRegions(true));
  EXPECT_EQ(stats[10], 1);

  // Preview elements: in part mode the quad boundary count; in element
  // mode every picked preview element in slot 8.
  mgt_MeshVerifyTool preview(Object("Preview"), false);
  ASSERT_TRUE(preview.SetPart(mgt_MeshPart(&Object("Preview"), 1000)));
  ASSERT_TRUE(preview.GetStats(stats));
  EXPECT_EQ(stats[2], 3);
  EXPECT_EQ(stats[8], 0);
  EXPECT_EQ(stats[9], 2);
  bme_FEMElemList picked(mgt_MeshPart(&Object("Preview"), 1000).ConstGetMesh());
  picked.AddElem(1);
  picked.AddElem(2);
  preview.ClearSelection();
  preview.AddElements(1000, picked);
  ASSERT_TRUE(preview.GetStats(stats));
  EXPECT_EQ(std::vector<int>(stats, stats + 11), (std::vector<int>{0, 0, 2, 0, 0, 0, 0, 6, 2, 0, 0}));
  EXPECT_EQ(preview.NumElements(1000), 2u);
  EXPECT_EQ(preview.Compute(gme_MQM_AspectRatio), 2u);
  EXPECT_EQ(preview.NumElements(1000), 2u);
}


}  // namespace

namespace {

// Regions: whole classes of the native mesh's elements on the picked cells,
// faces and edges; the regions with a discrete entity count in slot 10.
TEST_F(mgt_MeshVerifyToolTest, RegionSelectionTakesTheClassesOnTheRegions) {
  mgt_MeshVerifyTool tool(Part(), true);
  cow_List<gml_InstanceGC> regions;
  regions.Append(gml_InstanceGC(1000, BoxModel().GetCell(1)));
  regions.Append(gml_InstanceGC(1000, BoxModel().GetFace(1)));
  ASSERT_TRUE(tool.SetRegions(regions, cow_List<unsigned>()));
  EXPECT_EQ(tool.NumRegions(1000), 2);
  int stats[11];
  ASSERT_TRUE(tool.GetStats(stats));
  EXPECT_EQ(stats[4], 6);
  EXPECT_EQ(stats[10], 2);
  EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), 6u);
  omu_Varray<int> failed;
  ASSERT_TRUE(tool.GetFailedElements(1000, 100.0f, failed));
  std::vector<cow_String> lines = Verbose();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\nPart instance:  Part-1,  Number of regions verified:  2");
  EXPECT_TRUE(lines[1].StartsWith("   Number of elements verified:  6,  Aspect ratio > 100.0:  0 (0.0%)"))
      << lines[1].Text();

  // A face of the solid holds no element of its own: nothing to verify.
  cow_List<gml_InstanceGC> face;
  face.Append(gml_InstanceGC(1000, BoxModel().GetFace(2)));
  ASSERT_TRUE(tool.SetRegions(face, cow_List<unsigned>()));
  EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), 0u);
  EXPECT_EQ(tool.NumElements(1000), 0u);
  ASSERT_TRUE(tool.GetStats(stats));
  EXPECT_EQ(stats[10], 1);

  // An instance whose mesh is an orphan mesh gets an empty class set.
  mgt_MeshVerifyTool assembly(Assembly(), false);
  cow_List<gml_InstanceGC> orphan;
  orphan.Append(gml_InstanceGC(meshInstance, BoxModel().GetCell(1)));
  ASSERT_TRUE(assembly.SetRegions(orphan, cow_List<unsigned>()));
  EXPECT_EQ(assembly.Compute(gme_MQM_AspectRatio), 0u);
  EXPECT_EQ(assembly.NumElements(unsigned(meshInstance)), 0u);
  omu_Varray<int> ids;
  assembly.GetInstanceIds(ids);
  EXPECT_EQ(Ids(ids), (std::vector<int>{meshInstance}));
}

// Regions picked as reinforcements: the box's mesh with a skin of set 7 on
// one face and one of set 9 on another. A face with the skin's id stands for
// the classes of that skin's elements; the same face with no id, or with the
// id of the other skin, holds none. Picked faces whose hit names a skin get
// that skin's id from its name.
TEST_F(mgt_MeshVerifyToolTest, RegionsOfASkinTakeTheSkinsElements) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = ptoK_GetPartRepos(mdb, "Model-1").Get("Part-1");
  gml_FaceGI const* first = BoxModel().GetFace(1);
  gml_FaceGI const* second = BoxModel().GetFace(2);
  std::shared_ptr<gme_Mesh> mesh(mgt_MeshPart(&part, 1000).ConstGetNativeMesh()->Copy());
  auto* native = static_cast<msh_Mesh*>(mesh.get());
  // The element faces each face's discrete face records.
  auto codesOn = [&](gml_FaceGI const* face) {
    msh_DFace const* d = native->FindDFace(face);
    std::vector<int> codes;
    for (std::size_t k = 0; d && k < d->Elements().size(); ++k) codes.push_back(d->Elements()[k] * 8 + d->FaceCodes()[k] - 1);
    return codes;
  };
  int const before = mesh->NumElements();
  auto data = std::make_shared<gme_ReinforcementData>();
  using B = gme_ReinforcementBuilder;
  ASSERT_TRUE(B::BuildReinforcements(*mesh, codesOn(first), B::ElementFaces, 7, *data));
  ASSERT_TRUE(B::BuildReinforcements(*mesh, codesOn(second), B::ElementFaces, 9, *data));
  mesh->SetReinforcements(data);
  ASSERT_GT(mesh->NumElements(), before);
  // The count of the classes of set 7's elements.
  bme_ElementData const& ed = mesh->ConstGetElementData();
  unsigned ofFirst = 0;
  omi_BlkBitVect counted;
  for (int r = 0; r < data->NumReinforcements(); ++r)
    if (data->SetId(r) == 7)
      for (int e : data->Elements(r)) {
        int cls, index;
        ed.GetClassAndElemIndex(e, cls, index);
        if (!counted.Test(uint32_t(cls))) ofFirst += unsigned(ed.Class(cls).NumElements());
        counted.SetBit(uint32_t(cls));
      }
  ASSERT_GT(ofFirst, 0u);
  ptoK_SetMesh(part, mesh);
  part.GetFeatureList().SetReinforcements(
      ftr_OWNER_ID, cow_List<gdy_Reinforcement>{gdy_Reinforcement{7, "Skin-A", true}, gdy_Reinforcement{9, "Skin-B", true}});
  bas_Basis::Replace(mdb);

  struct Row {
    char const* name;
    std::vector<unsigned> ids;
    unsigned elements;
  } const rows[] = {
      {"the first face as skin 7", {7}, ofFirst},
      {"the first face itself", {0}, 0},
      {"the first face as skin 9, which lies on the second", {9}, 0},
      {"ids of another count are not read", {7, 7}, 0},
      {"no ids", {}, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    mgt_MeshVerifyTool tool(Part(), false);
    cow_List<gml_InstanceGC> regions;
    regions.Append(gml_InstanceGC(1000, const_cast<gml_FaceGI*>(first)));
    cow_List<unsigned> ids;
    for (unsigned id : row.ids) ids.Append(id);
    ASSERT_TRUE(tool.SetRegions(regions, ids));
    EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), row.elements);
    EXPECT_EQ(tool.NumElements(1000), row.elements);
    int stats[11];
    ASSERT_TRUE(tool.GetStats(stats));
    EXPECT_EQ(stats[4], 0) << "no hexahedron is selected";
  }

  // Picked: the first face with the context of skin "Skin-A", then "Skin-B".
  for (char const* skin : {"Skin-A", "Skin-B"}) {
    SCOPED_TRACE(skin);
    gdy_CompositeHitSet hits;
    auto hit = std::make_unique<gdy_BitVecCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, 1000));
    hit->Context().reinforcement = true;
    hit->Context().reinforcementName = skin;
    hit->Context().reinforcementKind = 21;
    hit->AddHit(1);
    hits.AddCompositeHit(std::move(hit));
    mgt_MeshVerifyTool tool(Part(), false);
    ASSERT_TRUE(tool.SetRegions(hits));
    EXPECT_EQ(tool.Compute(gme_MQM_AspectRatio), std::string(skin) == "Skin-A" ? ofFirst : 0u);
  }
}

}  // namespace
