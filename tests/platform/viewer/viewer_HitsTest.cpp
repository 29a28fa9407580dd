// Composite hits, hit sets and the highlight records of the display editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "brp_HitRecord.h"
#include "dtf_HitRecord.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "gdy_Scene.h"
#include "ipe_HitRecord.h"
#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "gme_ElementEdges.h"
#include "gme_MeshHits.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"
#include "nex_Exception.h"

namespace {

gdy_CompositeHitCTX Ctx(int kind, int instance, int side = gdy_NO_SIDE) {
  return gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, kind, side, instance);
}

gdy_CompositeHitSet Faces(int instance, std::initializer_list<int> numbers) {
  gdy_CompositeHitSet s;
  auto h = std::make_unique<gdy_BitVecCompHit>(Ctx(gdy_FACE_HIT, instance));
  for (int n : numbers) h->AddHit(n);
  s.AddCompositeHit(std::move(h));
  return s;
}

// A default context carries the platform's defaults in member order.
TEST(CompositeHitTest, DefaultContext) {
  gdy_CompositeHitCTX c;
  EXPECT_EQ(c.representation, 3);
  EXPECT_EQ(c.hitRecType, 1008);
  EXPECT_EQ(c.kind, 0);
  EXPECT_EQ(c.surfType, 116);
  EXPECT_EQ(c.instanceId, 0);
  EXPECT_FALSE(c.ignored);
  EXPECT_TRUE(c.reinforcementName.IsEmpty());
  EXPECT_EQ(c.reinforcementKind, 20);
  EXPECT_EQ(c.virtualMark, 0);
  EXPECT_FALSE(c.reinforcement);
  EXPECT_FALSE(c.interior);
}

// The three representations give the same numbers in increasing order, and
// a set walks its individual entities across hits with GetNthHit.
TEST(CompositeHitTest, RepresentationsAndNthHit) {
  gdy_CompositeHitSet s;
  auto list = std::make_unique<gdy_IdListCompHit>(Ctx(gdy_EDGE_HIT, 1000));
  list->AddHit(7);
  list->AddHit(2);
  list->AddHit(7);
  gdy_IdListCompHit const* held = list.get();
  s.AddCompositeHit(std::move(list));
  s.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_CompositeHitCTX(2, 1000, gdy_VERTEX_HIT, 116, 5), 4,
                                                        gdy_PickPoint{1, 2, 3}));
  s.AddBitVecHit(Ctx(gdy_FACE_HIT, 5), Faces(5, {9, 1}).GetCompositeHit(0)->Bits());
  EXPECT_EQ(s.NumCompositeHits(), 3);
  EXPECT_EQ(s.HitCount(), 5);
  EXPECT_EQ(held->Numbers(), (std::vector<int>{2, 7}));
  std::vector<int> numbers, kinds;
  gdy_CompositeHitCTX ctx;
  int number = 0;
  gdy_PickPoint p{};
  for (int n = 0; s.GetNthHit(n, ctx, number, p); ++n) {
    numbers.push_back(number);
    kinds.push_back(ctx.kind);
  }
  EXPECT_EQ(numbers, (std::vector<int>{2, 7, 4, 1, 9}));
  EXPECT_EQ(kinds, (std::vector<int>{11, 11, 12, 10, 10}));
  ASSERT_TRUE(s.GetNthHit(2, ctx, number, p));
  EXPECT_EQ(p[2], 3.0);
  EXPECT_FALSE(s.GetNthHit(5, ctx, number, p));
  EXPECT_EQ(s.InstanceIds(), (std::vector<int>{1000, 5}));
}

// Conversion merges hits of one group into one bit-vector hit; subtraction
// removes entities group by group and drops emptied hits.
TEST(CompositeHitTest, ConvertAndSubtract) {
  gdy_CompositeHitSet s = Faces(1000, {1, 2});
  s.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, 116, 1000, 5));
  s.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, 116, 7, 5));
  gdy_CompositeHitSet bits;
  gdy_ConvertToBitVecHits(s, bits);
  ASSERT_EQ(bits.NumCompositeHits(), 2);
  EXPECT_EQ(bits.GetCompositeHit(0)->Numbers(), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(bits.GetCompositeHit(1)->InstanceId(), 7);

  bits.SubtractCompositeHitSet(Faces(1000, {2}));
  EXPECT_EQ(bits.GetCompositeHit(0)->Numbers(), (std::vector<int>{1, 5}));
  bits.SubtractCompositeHitSet(Faces(7, {5}));
  EXPECT_EQ(bits.NumCompositeHits(), 1);
  // Another side of the same face is another group: nothing is removed.
  gdy_CompositeHitSet side;
  side.AddHit(Ctx(gdy_FACE_HIT, 1000, gdy_SIDE1), 1);
  bits.SubtractCompositeHitSet(side);
  EXPECT_EQ(bits.HitCount(), 2);
}

// Copies of a set are deep: changing the copy leaves the original.
TEST(CompositeHitTest, CopiesAreIndependent) {
  gdy_CompositeHitSet a = Faces(1000, {1});
  gdy_CompositeHitSet b = a;
  b.GetCompositeHit(0)->AddHit(3);
  EXPECT_EQ(a.HitCount(), 1);
  EXPECT_EQ(b.HitCount(), 2);
}

// Every kind of hit copies as itself through its base, with its numbers
// and context, and so does every kind of hit record.
TEST(CompositeHitTest, EveryKindCopiesAsItselfThroughItsBase) {
  gdy_BitVecCompHit bits(Ctx(gdy_FACE_HIT, 7));
  gdy_IdListCompHit ids(gdy_CompositeHitCTX(gdy_ID_LIST, gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, 7));
  for (int n : {4, 2, 9}) {
    bits.AddHit(n);
    ids.AddHit(n);
  }
  gdy_SingleCompHit single(gdy_GEOM_HITREC, gdy_VERTEX_HIT, 0, 7, 5, 0.25);
  for (gdy_CompositeHit const* hit : std::vector<gdy_CompositeHit const*>{&bits, &ids, &single}) {
    std::unique_ptr<gdy_CompositeHit> copy = hit->Copy();
    EXPECT_EQ(typeid(*copy), typeid(*hit));
    EXPECT_EQ(copy->Numbers(), hit->Numbers());
    EXPECT_EQ(copy->Kind(), hit->Kind());
    EXPECT_EQ(copy->InstanceId(), 7);
    EXPECT_TRUE(copy->IsEqual(*hit));
    std::unique_ptr<gdy_HitRecord> record = static_cast<gdy_HitRecord const*>(hit)->CopyRecord();
    EXPECT_EQ(typeid(*record), typeid(*hit));
  }
  gdy_HitRecord plain(Ctx(gdy_CELL_HIT, 3));
  brp_HitRecord face(brp_HitRecord::brp_FACE, 3, 11);
  ftr_FeatureHitRecord feature(4, 3);
  dtf_HitRecord datum(dtf_HitRecord::dtf_AXIS, 5, 3, 1, true);
  ipe_HitRecord point(3, 6, ipe_PARAMETER, 0.5);
  for (gdy_HitRecord const* r : std::vector<gdy_HitRecord const*>{&plain, &face, &feature, &datum, &point}) {
    std::unique_ptr<gdy_HitRecord> copy = r->CopyRecord();
    EXPECT_EQ(typeid(*copy), typeid(*r));
    EXPECT_EQ(copy->HitRecType(), r->HitRecType());
  }
  EXPECT_TRUE(static_cast<dtf_HitRecord const&>(*datum.CopyRecord()) == datum);
  EXPECT_EQ(static_cast<ipe_HitRecord const&>(*point.CopyRecord()).Rule(), ipe_PARAMETER);
}

// The display editor sends each kind to its geometry editor, which records
// every change and keeps what is highlighted now.
TEST(DisplayRecordTest, HighlightGoesToEditorOfEachKind) {
  gdy_Editor editor;
  gdy_CompositeHitSet hits = Faces(1000, {1, 2});
  hits.AddHit(gdy_CompositeHitCTX(1, 1008, gdy_NODE_HIT, 116, 1000), 40);
  hits.AddHit(Ctx(gdy_REFPOINT_HIT, 1000), 3);
  editor.Highlight(hits, true);
  gdy_GeomEditor* geom = editor.GetGeomEditorByType("brp_DisplayEditor");
  gdy_GeomEditor* mesh = editor.GetGeomEditorByType("bmg_MeshEditor");
  gdy_GeomEditor* refs = editor.GetGeomEditorByType("ref_RefPointEditor");
  ASSERT_TRUE(geom && mesh && refs);
  EXPECT_EQ(geom->Highlighted().HitCount(), 2);
  EXPECT_EQ(mesh->Highlighted().HitCount(), 1);
  EXPECT_EQ(refs->Highlighted().HitCount(), 1);
  editor.Highlight(Faces(1000, {2}), false);
  EXPECT_EQ(geom->Highlighted().HitCount(), 1);
  ASSERT_EQ(geom->History().size(), 2u);
  EXPECT_FALSE(geom->History()[1].on);
  editor.ClearAllHighlights();
  EXPECT_EQ(editor.Highlighted().HitCount(), 0);
  EXPECT_EQ(editor.GetGeomEditorByType("nothing"), nullptr);
}

}  // namespace

namespace {

// Geometric hits become one record per entity with the entity type of their
// kind; mesh hits are left out.
TEST(HitRecordTest, ConvertCompositeHitsToRecords) {
  gdy_CompositeHitSet s;
  s.AddHit(gdy_CompositeHitCTX(1, 1000, gdy_FACE_HIT, 116, 5), 3);
  s.AddHit(gdy_CompositeHitCTX(1, 1000, gdy_FACE_HIT, 116, 5), 8);
  s.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_CompositeHitCTX(2, 1000, gdy_VERTEX_HIT, 116, 1000), 2,
                                                        gdy_PickPoint{1, 0, 0}));
  s.AddHit(gdy_CompositeHitCTX(1, 1008, gdy_NODE_HIT, 116, 1000), 17);
  gdy_HitRecordList records;
  brp_ConvertCompHitSetToBrp(s, records);
  ASSERT_EQ(records.Length(), 3);
  auto const& face = dynamic_cast<brp_HitRecord const&>(records[1]);
  EXPECT_EQ(face.EntityType(), brp_HitRecord::brp_FACE);
  EXPECT_EQ(face.EntityNumber(), 8);
  EXPECT_EQ(face.InstanceId(), 5);
  EXPECT_EQ(face.HitRecType(), 1000);
  auto const& vertex = dynamic_cast<brp_HitRecord const&>(records[2]);
  EXPECT_EQ(vertex.EntityType(), brp_HitRecord::brp_VERTEX);
  EXPECT_EQ(vertex.Point()[0], 1.0);
}

// A record that counts how many of its kind are alive, to see who frees it.
class CountedRecord : public gdy_HitRecord {
public:
  explicit CountedRecord(int n) : n_(n) { ++alive; }
  CountedRecord(CountedRecord const& o) : gdy_HitRecord(o), n_(o.n_) { ++alive; }
  ~CountedRecord() override { --alive; }
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<CountedRecord>(*this); }
  int N() const { return n_; }
  static int alive;
private:
  int n_;
};
int CountedRecord::alive = 0;

// The list owns its records: they go with it, with the list they were moved
// to, when removed, and when an exception leaves the scope half-way.
TEST(HitRecordListTest, FreesItsRecordsOnEveryPath) {
  {
    gdy_HitRecordList a;
    for (int i = 0; i < 5; ++i) a.Emplace<CountedRecord>(i);
    a.AddCopy(CountedRecord(9));
    EXPECT_EQ(CountedRecord::alive, 6);
    gdy_HitRecordList b = std::move(a);
    EXPECT_EQ(CountedRecord::alive, 6);
    EXPECT_EQ(b.Length(), 6);
    EXPECT_EQ(b.RemoveIf([](gdy_HitRecord const& r) { return static_cast<CountedRecord const&>(r).N() % 2 == 1; }),
              3);
    EXPECT_EQ(CountedRecord::alive, 3);
    std::vector<int> kept;
    for (gdy_HitRecord const& r : b) kept.push_back(static_cast<CountedRecord const&>(r).N());
    EXPECT_EQ(kept, (std::vector<int>{0, 2, 4}));
    gdy_HitRecordList c;
    c.Emplace<CountedRecord>(7);
    c.Append(std::move(b));
    EXPECT_EQ(c.Length(), 4);
    EXPECT_EQ(CountedRecord::alive, 4);
  }
  EXPECT_EQ(CountedRecord::alive, 0);
  auto fill = [](gdy_HitRecordList& out) {
    for (int i = 0; i < 3; ++i) out.Emplace<CountedRecord>(i);
    out[3];  // out of range: throws with three records made
  };
  try {
    gdy_HitRecordList records;
    fill(records);
    ADD_FAILURE() << "no exception";
  } catch (nex_Exception const&) {
  }
  EXPECT_EQ(CountedRecord::alive, 0);
  // A choice that throws half-way removes nothing.
  gdy_HitRecordList kept;
  for (int i = 0; i < 4; ++i) kept.Emplace<CountedRecord>(i);
  EXPECT_THROW(kept.RemoveIf([](gdy_HitRecord const& r) {
    if (static_cast<CountedRecord const&>(r).N() == 2) throw std::runtime_error("half-way");
    return true;
  }),
               std::runtime_error);
  EXPECT_EQ(kept.Length(), 4);
  EXPECT_EQ(CountedRecord::alive, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<CountedRecord const&>(kept[i]).N(), i);
}

// Mesh picks travel as their composite hits; the list gives them back as
// one set and counts their entities.
TEST(HitRecordListTest, TakesTheCompositeHitsOfASet) {
  gdy_CompositeHitSet s;
  s.AddHit(gdy_CompositeHitCTX(1, 1008, gdy_NODE_HIT, 116, 1000), 17);
  s.AddHit(gdy_CompositeHitCTX(1, 1008, gdy_NODE_HIT, 116, 1000), 18);
  s.AddHit(gdy_CompositeHitCTX(1, 1008, gdy_ELEMENT_HIT, 116, 4), 2);
  gdy_HitRecordList records;
  records.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 1000, 1);
  records.AddCompositeHits(std::move(s));
  EXPECT_EQ(s.NumCompositeHits(), 0);
  EXPECT_EQ(records.Length(), 3);
  EXPECT_EQ(records.CompositeHitCount(), 3);
  gdy_CompositeHitSet back = records.CompositeHits();
  EXPECT_EQ(back.NumCompositeHits(), 2);
  EXPECT_TRUE(back.Contains(gdy_NODE_HIT, 1000, 18));
  EXPECT_TRUE(back.Contains(gdy_ELEMENT_HIT, 4, 2));
}

}  // namespace

namespace {

// One set of every mesh pick kind on a hexahedral block: each reader takes
// its own kind only, and element edges and faces decode to the element,
// face and edge picked (checked through the node numbers they name).
TEST(MeshHitsTest, EachReaderTakesItsKindAndDecodesTheNumbers) {
  std::unique_ptr<ome_Mesh> const mesh = tst_HexBlock(3, 2, 1);
  gdy_CompositeHitSet s;
  auto add = [&](int kind, std::initializer_list<int> numbers) {
    auto h =
        std::make_unique<gdy_IdListCompHit>(gdy_CompositeHitCTX(gdy_ID_LIST, gdy_GEOM_HITREC, kind, gdy_NO_SIDE, 1000));
    for (int n : numbers) h->AddHit(n);
    s.AddCompositeHit(std::move(h));
  };
  add(gdy_NODE_HIT, {4, 0});
  add(gdy_ELEMENT_HIT, {5, 2});
  add(gdy_ELEMFACE_HIT, {3 * 8 + 1, 0 * 8 + 5});
  add(gdy_ELEMEDGE_HIT, {4 * 32 + 1 * 4 + 3, 2 * 32 + 0 * 4 + 0});
  add(gdy_NODE_HIT, {7});
  add(gdy_FACE_HIT, {1});

  cow_List<int> nodes, elements;
  gme_GetNodeIdsFromHits(s, nodes);
  gme_GetElementIdsFromHits(s, elements);
  auto numbers = [](cow_List<int> const& l) {
    std::vector<int> v;
    for (int n : l) v.push_back(n);
    return v;
  };
  EXPECT_EQ(numbers(nodes), (std::vector<int>{0, 4, 7}));
  EXPECT_EQ(numbers(elements), (std::vector<int>{2, 5}));

  bme_FEMFaceList faces(mesh.get());
  gme_GetElemFacesFromHits(s, faces);
  EXPECT_EQ(faces.Count(), 2u);
  EXPECT_TRUE(faces.HasFace(3, 1));
  EXPECT_TRUE(faces.HasFace(0, 5));

  bme_FEMEdgeList edges(mesh.get());
  gme_GetElemEdgesFromHits(s, edges);
  EXPECT_EQ(edges.Count(), 2u);
  EXPECT_TRUE(edges.HasEdge(4, 1, 3));
  EXPECT_TRUE(edges.HasEdge(2, 0, 0));
  // The edge read back names the corners of that face's edge.
  bme_ElementData const& ed = mesh->ConstGetElementData();
  int ends[3];
  ASSERT_GE(ed.Topology(4).EdgeConnectivity(ed.Connectivity(4), 1, 3, ends), 2);
  int first = -1, last = -1;
  ASSERT_TRUE(gme_GetElemEdgeEndNodes(*mesh, ElementFaceEdge(4, 1, 3), first, last));
  EXPECT_EQ(std::minmax(first, last), std::minmax(ends[0], ends[1]));

  // An empty set reads nothing.
  gdy_CompositeHitSet empty;
  cow_List<int> none;
  gme_GetNodeIdsFromHits(empty, none);
  EXPECT_EQ(none.Length(), 0);
}

}  // namespace
