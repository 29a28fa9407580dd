// The mesh-edit command writer on a mesh-only part reached from Python.
// Every writer's delivered text is compared with its golden text, and the
// mesh it leaves with the mesh the direct scripting call leaves on a fresh
// copy of the part. Selections come from the region writer, as a pick step
// makes them.
#include "edtK_CommandObj.h"
#include "edt_ScriptFixture.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

using edt_CommandObjTest = edt_ScriptFixture;

struct WriterRow {
  char const* name;
  int fixture;
  std::function<void(edtK_CommandObj&, gcu_GeomCommandObj const&)> write;
  std::vector<std::string> golden;
  char const* direct;  // the same edit as a scripting call on p
};

std::string const P = "p = mdb.models['W'].parts['R']\n";

std::vector<WriterRow> const writerRows = {
    {"Node", 0, [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.NodeCmd(nullptr, 1.5, 2.5, -0.25); },
     {P, "p.Node(coordinates=(1.5, 2.5, -0.25))"},
     "p.Node(coordinates=(1.5, 2.5, -0.25))"},
    {"EditNodeCoordinates", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {2, 3});
       w.EditNodeCmd(s.lines, s.region, nullptr, gsl_Point(5.0, 6.0, 7.0), false, 2, false);
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#c')\n", "p.editNode(nodes=nodes, coordinate1=5.0, coordinate3=7.0)"},
     "p.editNode(nodes=p.nodes[2:4], coordinate1=5.0, coordinate3=7.0)"},
    {"EditNodeOffsets", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {7});
       w.EditNodeCmd(s.lines, s.region, nullptr, gsl_Point(0.5, 0.25, 1.0), true, 0, false);
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#80')\n", "p.editNode(nodes=nodes, offset1=0.5, offset2=0.25, offset3=1.0)"},
     "p.editNode(nodes=p.nodes[7:8], offset1=0.5, offset2=0.25, offset3=1.0)"},
    {"ProjectNodeOntoNode", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {0, 4});
       w.ProjectNodeCmd(s.lines, s.region, *Entity(gdy_NODE_HIT, 6));
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#11')\n", "p.projectNode(nodes=nodes, projectionReference=p.nodes[6])"},
     "p.projectNode(nodes=(p.nodes[0], p.nodes[4]), projectionReference=p.nodes[6])"},
    {"ProjectNodeOntoElementEdge", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {4});
       w.ProjectNodeCmd(s.lines, s.region, *Entity(gdy_ELEMEDGE_HIT, 3 * 32 + 1));
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#10')\n", "p.projectNode(nodes=nodes, projectionReference=p.elements[3].elementEdges[1])"},
     "p.projectNode(nodes=p.nodes[4:5], projectionReference=p.elements[3].elementEdges[1])"},
    {"AdjustMidsideNode", 1,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {0});
       w.AdjustMidsideNodeCmd(s.lines, s.region, 0.25);
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#1')\n", "p.adjustMidsideNode(cornerNodes=nodes, parameter=0.25)"},
     "p.adjustMidsideNode(cornerNodes=p.nodes[0:1], parameter=0.25)"},
    {"SplitElement", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       gdy_CompositeHitSet const hits = Hits(gdy_ELEMENT_HIT, {0, 3});
       w.SplitElementCmd(&hits);
     },
     {P + "z1 = p.elements\nelems1 = z1[0:1]+z1[3:4]\n", "p.splitElement(elements=elems1)"},
     "p.splitElement(elements=(p.elements[0], p.elements[3]))"},
    {"CombineElement", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       w.CombineElementCmd(Entity(gdy_ELEMENT_HIT, 2).get(), Entity(gdy_ELEMENT_HIT, 1).get());
     },
     {P + "z1 = p.elements\nelems1 = z1[1:3]\n", "p.combineElement(elements=elems1)"},
     "p.combineElement(elements=p.elements[1:3])"},
    {"SwapMeshEdge", 0, [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.SwapMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2)); },
     {P, "p.swapMeshEdge(edge=p.elements[1].elementEdges[2])"},
     "p.swapMeshEdge(edge=p.elements[1].elementEdges[2])"},
    {"SplitMeshEdgeMidpoint", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.SplitMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2), 1, 0.3); },
     {P, "p.splitMeshEdge(edge=p.elements[1].elementEdges[2])"},
     "p.splitMeshEdge(edge=p.elements[1].elementEdges[2])"},
    {"SplitMeshEdgeAtParameter", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.SplitMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2), 2, 0.25); },
     {P, "p.splitMeshEdge(edge=p.elements[1].elementEdges[2], parameter=0.25)"},
     "p.splitMeshEdge(edge=p.elements[1].elementEdges[2], parameter=0.25)"},
    {"CollapseForward", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.CollapseMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2), false, false); },
     {P, "p.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=FORWARD)"},
     "from meshEdit import FORWARD\np.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=FORWARD)"},
    {"CollapseReverse", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.CollapseMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2), false, true); },
     {P, "p.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=REVERSE)"},
     "from meshEdit import REVERSE\np.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=REVERSE)"},
    {"CollapseAverageOverReverse", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.CollapseMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 2), true, true); },
     {P, "p.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=AVERAGE)"},
     "from meshEdit import AVERAGE\np.collapseMeshEdge(edge=p.elements[1].elementEdges[2], collapseMethod=AVERAGE)"},
    {"OrientElements", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_ELEMENT_HIT, {0, 3});
       w.OrientElementsCmd(s.lines, s.region, *Entity(gdy_ELEMFACE_HIT, 0 * 8 + 0));
     },
     {P + "e = p.elements\nelements = e.getSequenceFromMask(mask='#9')\n", "p.orientElements(pickedElements=elements, referenceRegion=p.elements[0].elementFaces[0])"},
     "p.orientElements(pickedElements=(p.elements[0], p.elements[3]), referenceRegion=p.elements[0].elementFaces[0])"},
    {"OffsetShell", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       edtK_OffsetValues v;
       v.meshType = 1;
       v.thickness = 0.5;
       v.numLayers = 2;
       v.direction = 0;
       w.GenerateMeshByOffsetCmd(cow_String(P.c_str()), "p.surfaces['S']", v);
     },
     {P, "p.generateMeshByOffset(region=p.surfaces['S'], meshType=SHELL, distanceBetweenLayers=0.5, numLayers=2, offsetDirection=OUTWARD)"},
     "from meshEdit import SHELL, OUTWARD\np.generateMeshByOffset(region=p.surfaces['S'], meshType=SHELL, distanceBetweenLayers=0.5, numLayers=2, offsetDirection=OUTWARD)"},
    {"OffsetSolid", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       edtK_OffsetValues v;
       v.thickness = 1.5;
       v.numLayers = 3;
       v.hasInitialOffset = true;
       v.initialOffset = 0.25;
       v.shareNodes = true;
       v.deleteBaseElements = true;
       w.GenerateMeshByOffsetCmd(cow_String(P.c_str()), "p.surfaces['S']", v);
     },
     {P, "p.generateMeshByOffset(region=p.surfaces['S'], meshType=SOLID, totalThickness=1.5, numLayers=3, initialOffset=0.25, shareNodes=True, deleteBaseElements=True)"},
     "from meshEdit import SOLID\np.generateMeshByOffset(region=p.surfaces['S'], meshType=SOLID, totalThickness=1.5, numLayers=3, initialOffset=0.25, shareNodes=True, deleteBaseElements=True)"},
    {"WrapMesh", 0, [](edtK_CommandObj& w, gcu_GeomCommandObj const&) { w.WrapMeshCmd(cow_String(P.c_str()), 2.0); },
     {P, "p.wrapMesh(radius=2.0)"},
     "p.wrapMesh(radius=2.0)"},
    {"Element", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       int const labels[3] = {4, 8, 7};
       w.ElementCmd(2, labels, 3, ftr_OWNER_ID);
     },
     {P, "p.Element(nodes=(p.nodes[3], p.nodes[7], p.nodes[6]), elemShape=TRI3)"},
     "from meshEdit import TRI3\np.Element(nodes=(p.nodes[3], p.nodes[7], p.nodes[6]), elemShape=TRI3)"},
    {"MergeNodes", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {0, 3});
       w.MergeNodesCmd(s.lines, s.region, 3.5, false);
     },
     {P + "n = p.nodes\nnodes = n.getSequenceFromMask(mask='#9')\n", "p.mergeNodes(nodes=nodes, tolerance=3.5, removeDuplicateElements=False)"},
     "p.mergeNodes(nodes=(p.nodes[0], p.nodes[3]), tolerance=3.5, removeDuplicateElements=False)"},
    {"MergeNodePair", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_NODE_HIT, {0, 3});
       w.MergeNodePairCmd(s.lines, 0, 3, true);
     },
     {P + "n = p.nodes\n", "p.mergeNodes(node1=n[0], node2=n[3])"},
     "p.mergeNodes(node1=p.nodes[0], node2=p.nodes[3])"},
    {"DeleteElementKeepNodes", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_ELEMENT_HIT, {1, 2});
       w.DeleteElementCmd(s.lines, s.region, true, false);
     },
     {P + "e = p.elements\nelements = e.getSequenceFromMask(mask='#6')\n", "p.deleteElement(elements=elements, deleteUnreferencedNodes=False)"},
     "p.deleteElement(elements=p.elements[1:3], deleteUnreferencedNodes=False)"},
    {"DeleteElementNoOption", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const& c) {
       Selection s = Select(c, gdy_ELEMENT_HIT, {3});
       w.DeleteElementCmd(s.lines, s.region, false, true);
     },
     {P + "e = p.elements\nelements = e.getSequenceFromMask(mask='#8')\n", "p.deleteElement(elements=elements)"},
     "p.deleteElement(elements=p.elements[3:4])"},
    {"DeleteNodeFromSet", 0,
     [](edtK_CommandObj& w, gcu_GeomCommandObj const&) {
       // The set list's texts for the set "a=b)".
       w.DeleteNodeCmd(cow_String(P.c_str()), "p.sets['a=b)']", true, true);
     },
     {P, "p.deleteNode(nodes=p.sets['a=b)'], deleteUnreferencedNodes=True)"},
     "p.deleteNode(nodes=p.sets['a=b)'], deleteUnreferencedNodes=True)"},
};

class WriterGolden : public edt_CommandObjTest, public ::testing::WithParamInterface<WriterRow> {};

// The delivered texts are the golden ones, and running them leaves the
// mesh that the direct call leaves.
TEST_P(WriterGolden, SendsTheGoldenTextWhichEditsAsTheDirectCall) {
  WriterRow const& row = GetParam();
  Build(row.fixture);
  std::string const start = Eval("_state()");
  edtK_CommandObj writer;
  row.write(writer, *command_);
  std::vector<std::string> const sent = Sent();
  EXPECT_EQ(sent, row.golden);
  std::string const written = Eval("_state()");
  EXPECT_NE(written, start);
  Build(row.fixture);
  ASSERT_TRUE(Run(P + row.direct + "\n"));
  EXPECT_EQ(Eval("_state()"), written);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterGolden, ::testing::ValuesIn(writerRows),
                         [](::testing::TestParamInfo<WriterRow> const& info) { return std::string(info.param.name); });

// The pair writer names both nodes on the variable of the temporaries'
// second line and sends only the first two lines.
TEST_F(edt_CommandObjTest, MergeNodePairSubscriptsTheSecondLinesVariable) {
  Build(0);
  edtK_CommandObj writer;
  writer.MergeNodePairCmd(cow_String((P + "nodes1  = p.nodes\nunused = 1\n").c_str()), 3, 7, false);
  EXPECT_EQ(Sent(), (std::vector<std::string>{P + "nodes1  = p.nodes\n",
                                              "p.mergeNodes(node1=nodes1[3], node2=nodes1[7], "
                                              "removeDuplicateElements=False)"}));
  EXPECT_EQ(Eval("'unused' in dir()"), "False");
}

// Nothing to change and nothing to project: not even the temporaries go.
TEST_F(edt_CommandObjTest, EditNodeWithEveryComponentOmittedSendsNothing) {
  Build(0);
  Selection s = Select(*command_, gdy_NODE_HIT, {1});
  edtK_CommandObj writer;
  writer.EditNodeCmd(s.lines, s.region, nullptr, gsl_Point(1, 2, 3), false, 7, false);
  writer.EditNodeCmd(s.lines, s.region, nullptr, gsl_Point(1, 2, 3), true, 7, false);
  EXPECT_TRUE(Sent().empty());
}

// The preview runs (its message reports the merge) but leaves neither a
// journal line nor a delivered text, and the mesh stays as it was.
TEST_F(edt_CommandObjTest, PreviewMergeNodesIsNotJournalled) {
  Build(0);
  std::string const start = Eval("_state()");
  Selection s = Select(*command_, gdy_NODE_HIT, {0, 3});
  edtK_CommandObj writer;
  EXPECT_TRUE(writer.PreviewMergeNodesCmd(s.lines, s.region, 3.5, false));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(NewJournalLines(), 0);
  EXPECT_EQ(Eval("_state()"), start);
}

// Entities that do not exist and a missing scene write nothing at all.
TEST_F(edt_CommandObjTest, UnwritableEntitiesSendNothing) {
  Build(0);
  Selection s = Select(*command_, gdy_NODE_HIT, {1});
  edtK_CommandObj writer;
  writer.SwapMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 9 * 32));     // no element 9
  writer.SwapMeshEdgeCmd(*Entity(gdy_ELEMEDGE_HIT, 1 * 32 + 3));  // a triangle has three edges
  writer.SplitMeshEdgeCmd(*Entity(gdy_ELEMFACE_HIT, 8), 2, 0.5);   // a face is no edge
  writer.ProjectNodeCmd(s.lines, s.region, *Entity(gdy_NODE_HIT, 8));
  writer.OrientElementsCmd(s.lines, s.region, *Entity(gdy_ELEMFACE_HIT, 4 * 8));
  int const labels[3] = {1, 2, 99};
  writer.ElementCmd(2, labels, 3, ftr_OWNER_ID);
  writer.MergeNodePairCmd(cow_String(P.c_str()), 0, 3, true);  // no second line
  // A second line that assigns to no plain variable names nothing.
  for (char const* second : {"n[0] = p.nodes\n", "import os; n = p.nodes\n", " = p.nodes\n", "1n = p.nodes\n"})
    writer.MergeNodePairCmd(cow_String((P + second).c_str()), 0, 3, true);
  writer.SplitElementCmd(nullptr);
  writer.CombineElementCmd(Entity(gdy_ELEMENT_HIT, 1).get(), nullptr);
  EXPECT_TRUE(Sent().empty());
  gcu_SetCurrentScene(nullptr);
  writer.NodeCmd(nullptr, 0, 0, 0);
  writer.DeleteNodeCmd(s.lines, s.region, false, false);
  EXPECT_FALSE(writer.Init());
  EXPECT_TRUE(Sent().empty());
}

struct ExpressionRow {
  char const* text;
  char const* expression;
};

// The selection texts: the region's keyword value, else the whole text;
// "=" and ")" inside string literals never cut it.
TEST(edt_SelectionExpression, TakesTheRegionValueOrTheWholeText) {
  ExpressionRow const rows[] = {
      {"nodes1", "nodes1"},
      {"regionToolset.Region(nodes=nodes1)", "nodes1"},
      {"region(elements=elems1), more", "elems1"},
      {"f(x)=y", "f(x)=y"},
      {"=a)", "=a)"},
      {"a=)", ""},
      {"a=b", "a=b"},
      {"p.sets['a=b)']", "p.sets['a=b)']"},
      {"p.sets[\"x=)\"]", "p.sets[\"x=)\"]"},
      {"regionToolset.Region(nodes=p.sets['q)=r'].nodes)", "p.sets['q)=r'].nodes"},
      {"p.sets['it\\'s=)']", "p.sets['it\\'s=)']"},
      {"", ""},
  };
  for (ExpressionRow const& row : rows)
    EXPECT_EQ(edtK_SelectionExpression(row.text).Std(), row.expression) << row.text;
}

}  // namespace
