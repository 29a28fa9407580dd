// The feature list: append only on success, ordered replay that stops the
// dependants of a failed feature, suppress and resume, names and deletion.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "ftr_OwnerId.h"
#include "omu_CommandException.h"
#include "tst_Model.h"

namespace {

class FeatureListTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mdb = bas_Basis::Fetch();
    list = &tst_AddPart(mdb, "Part-1").GetFeatureList();
  }
  int Append(double size, int parent = 0) {
    EXPECT_TRUE(list->RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(list, size, parent)));
    return list->Ids().Last();
  }
  tst_ToyFeature* Toy(int id) { return dynamic_cast<tst_ToyFeature*>(list->Get(id)); }
  bas_Mdb mdb;
  ftr_FeatureList* list = nullptr;
};

// A failing feature is not appended and the list, its results and its stamps
// stay as they were.
TEST_F(FeatureListTest, FailedRegenerationIsNotAppended) {
  int a = Append(1.0);
  double geometryStamp = list->GetTimeStamp(ftr_TS_GEOMETRY);
  int nextId = list->NextId();
  for (int mode : {1, 2}) {
    auto badOwned = std::make_unique<tst_ToyFeature>(list, 5.0);
    tst_ToyFeature* bad = badOwned.get();
    bad->SetParamValue("fail", mode);
    if (mode == 1)
      EXPECT_FALSE(list->RegenerateFeatureAndAppend(std::move(badOwned)));
    else
      EXPECT_THROW_TEXT(list->RegenerateFeatureAndAppend(std::move(badOwned)), nex_TextException, "Toy feature threw");
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Ids().Last(), a);
    EXPECT_EQ(tst_ToyVolume(*list), 1.0);
    EXPECT_EQ(list->GetTimeStamp(ftr_TS_GEOMETRY), geometryStamp);
    EXPECT_EQ(list->NextId(), nextId);
    EXPECT_EQ(list->GetId("Toy-2"), 0);
  }
}

// An appended feature was regenerated in create mode and is replayed later.
TEST_F(FeatureListTest, AppendRegeneratesInCreateMode) {
  struct ModeProbe : tst_ToyFeature {
    using tst_ToyFeature::tst_ToyFeature;
    std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<ModeProbe>(*this); }
    bool Regenerate(ftr_FeatureList& l) override {
      modes.Append(GetMode());
      return tst_ToyFeature::Regenerate(l);
    }
    cow_List<int> modes;
  };
  auto probeOwned = std::make_unique<ModeProbe>(list, 1.0);
  ModeProbe* probe = probeOwned.get();
  ASSERT_TRUE(list->RegenerateFeatureAndAppend(std::move(probeOwned)));
  ASSERT_TRUE(list->Regenerate());
  EXPECT_EQ(probe->modes, (cow_List<int>{ftr_CREATE_MODE, ftr_REPLAY_MODE}));
  EXPECT_FALSE(probe->InCreateMode());
}

// Replay runs in list order; a failure stops its dependants (which do not
// run) but not the features that do not depend on it.
TEST_F(FeatureListTest, ReplayIsOrderedAndStopsDependantsOfAFailure) {
  int a = Append(1.0);
  int b = Append(2.0, a);
  int c = Append(4.0);
  int d = Append(8.0, b);
  ASSERT_TRUE(list->Regenerate());
  EXPECT_EQ(tst_ToyContributors(*list), (cow_List<int>{a, b, c, d}));

  Toy(a)->SetParamValue("fail", 1);
  int runsB = Toy(b)->runs;
  EXPECT_FALSE(list->Regenerate());
  EXPECT_TRUE(list->ConstGet(a)->IsFailed());
  EXPECT_TRUE(list->ConstGet(b)->IsFailed());
  EXPECT_TRUE(list->ConstGet(d)->IsFailed());
  EXPECT_FALSE(list->ConstGet(c)->IsFailed());
  EXPECT_EQ(Toy(b)->runs, runsB);
  // The failed feature's own change is undone.
  EXPECT_EQ(tst_ToyContributors(*list), (cow_List<int>{c}));
  EXPECT_EQ(tst_ToyVolume(*list), 4.0);

  Toy(a)->SetParamValue("fail", 0);
  EXPECT_TRUE(list->Regenerate());
  EXPECT_EQ(tst_ToyVolume(*list), 15.0);
}

// Suppressing a feature suppresses its dependants; resuming brings it back.
TEST_F(FeatureListTest, SuppressAndResume) {
  int a = Append(1.0);
  int b = Append(2.0, a);
  int c = Append(4.0);
  ASSERT_TRUE(list->Suppress(a));
  EXPECT_TRUE(list->ConstGet(a)->IsSuppressed());
  EXPECT_TRUE(list->ConstGet(b)->IsSuppressed());
  EXPECT_FALSE(list->ConstGet(c)->IsSuppressed());
  EXPECT_EQ(tst_ToyVolume(*list), 4.0);
  EXPECT_EQ(ftr_Accessor<tst_ToyFeature>::GetActiveIds(*list), cow_List<int>{c});

  ASSERT_TRUE(list->Resume(a));
  EXPECT_EQ(tst_ToyVolume(*list), 5.0);
  ASSERT_TRUE(list->Resume(b));
  EXPECT_EQ(tst_ToyVolume(*list), 7.0);
  EXPECT_FALSE(list->Suppress(999));
}

// Default names count up from the description; deleting frees the name and
// the dependants fail on the next replay.
TEST_F(FeatureListTest, NamesAndDeletion) {
  int a = Append(1.0);
  int b = Append(2.0, a);
  EXPECT_EQ(list->ConstGet(a)->GetName(), "Toy-1");
  EXPECT_EQ(list->ConstGet(b)->GetName(), "Toy-2");
  EXPECT_EQ(list->CreateFeatureName(*list->ConstGet(a), "Toy", ""), "Toy-3");
  EXPECT_EQ(list->CreateFeatureName(*list->ConstGet(a), "Partition face", " top"), "Partition face top-1");
  EXPECT_THROW(list->Rename(b, "Toy-1"), omu_ValueErrorException);
  list->Rename(b, "Second");
  EXPECT_EQ(list->GetId("Second"), b);
  EXPECT_EQ(list->GetId("Toy-2"), 0);

  ASSERT_TRUE(list->Delete(a));
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetId("Toy-1"), 0);
  EXPECT_TRUE(list->ConstGet(b)->IsFailed());
  EXPECT_FALSE(list->Delete(a));
}

// Generated names take the smallest free number, also after names were
// freed by a delete or a rename, and in a copy as in the original.
TEST_F(FeatureListTest, GeneratedNamesTakeTheSmallestFreeNumber) {
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(Append(1.0));
  EXPECT_EQ(list->ConstGet(ids[5])->GetName(), "Toy-6");
  ftr_FeatureList copy(*list);
  ASSERT_TRUE(list->Delete(ids[3]));
  list->Rename(ids[1], "Kept");
  EXPECT_EQ(list->ConstGet(Append(1.0))->GetName(), "Toy-2");
  EXPECT_EQ(list->ConstGet(Append(1.0))->GetName(), "Toy-4");
  EXPECT_EQ(list->ConstGet(Append(1.0))->GetName(), "Toy-7");
  list->Rename(ids[0], "Toy-100");
  EXPECT_EQ(list->ConstGet(Append(1.0))->GetName(), "Toy-1");
  EXPECT_EQ(list->ConstGet(Append(1.0))->GetName(), "Toy-8");
  // The copy was taken before: its own names count.
  EXPECT_EQ(copy.CreateFeatureName(*copy.ConstGet(ids[0]), "Toy", ""), "Toy-7");
}

// Locks, theories and instance stamps of a copy are its own.
TEST_F(FeatureListTest, ACopyKeepsItsOwnLocksTheoriesAndStamps) {
  int a = Append(1.0);
  list->Lock(a, 2);
  ftr_Theory planar;
  planar.space = ftr_Theory::TWO_D_PLANAR;
  list->SetTheory(a, planar);
  list->UpdateInstanceTimeStamp(a);
  double stamp = list->GetInstanceTimeStamp(a);
  ftr_FeatureList copy(*list);
  copy.Unlock(a, 2);
  copy.Lock(a, 3);
  copy.SetTheory(a, ftr_Theory());
  copy.UpdateInstanceTimeStamp(a);
  EXPECT_TRUE(list->IsLocked(a, 2));
  EXPECT_FALSE(list->IsLocked(a, 3));
  EXPECT_FALSE(copy.IsLocked(a, 2));
  EXPECT_TRUE(copy.IsLocked(a, 3));
  EXPECT_EQ(list->GetTheory(a).space, ftr_Theory::TWO_D_PLANAR);
  EXPECT_EQ(list->CountSpace(ftr_Theory::TWO_D_PLANAR), 1);
  EXPECT_EQ(copy.CountSpace(ftr_Theory::TWO_D_PLANAR), 0);
  EXPECT_EQ(list->GetInstanceTimeStamp(a), stamp);
  EXPECT_GT(copy.GetInstanceTimeStamp(a), stamp);
}

// The cache controller notes each feature a replay regenerates, and the
// results as they stood then; a delete drops what it stored before.
TEST_F(FeatureListTest, TheCacheControllerStoresTheResultsAfterEachFeature) {
  int a = Append(1.0);
  int b = Append(2.0, a);
  ASSERT_TRUE(list->Regenerate());
  EXPECT_EQ(ftr_CacheController::LastStoredId(*list), b);
  EXPECT_EQ(ftr_CacheController::LastStoredState(*list).Ids(), list->ConstEvaluatedRep().Ids());
  ftr_CacheController::UpdateAfterFeatureRegeneration(*list, a);
  EXPECT_EQ(ftr_CacheController::LastStoredId(*list), a);
  ftr_CacheController::UpdateAfterFeatureRegeneration(*list, b);
  ASSERT_TRUE(list->Delete(b));
  EXPECT_EQ(ftr_CacheController::LastStoredId(*list), a);  // the replay after the delete
}

// A feature that changes no geometry; deleting it replays the list only when
// another feature names it as a parent.
struct tst_QuietFeature : tst_ToyFeature {
  tst_QuietFeature(ftr_FeatureList* list, int parent) : tst_ToyFeature(list, 0.0, parent) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_QuietFeature>(*this); }
  bool WillRegenerateChangeGeometry() const override { return false; }
};

TEST_F(FeatureListTest, DeleteReplaysOnlyWhenAFeatureDependsOnTheDeletedOne) {
  auto quiet = [&](ftr_FeatureList& l, int parent) {
    EXPECT_TRUE(l.RegenerateFeatureAndAppend(std::make_unique<tst_QuietFeature>(&l, parent)));
    return l.Ids().Last();
  };
  int plain = Append(1.0);
  int lone = quiet(*list, 0), parent = quiet(*list, 0), child = quiet(*list, parent);
  auto runs = [&](ftr_FeatureList& l) { return dynamic_cast<tst_ToyFeature const*>(l.ConstGet(plain))->runs; };
  int before = runs(*list);
  ASSERT_TRUE(list->Delete(lone));
  EXPECT_EQ(runs(*list), before);
  ASSERT_TRUE(list->Delete(parent));
  EXPECT_EQ(runs(*list), before + 1);
  EXPECT_TRUE(list->ConstGet(child)->IsFailed());

  // A parent named while the feature was taken for change counts too, and
  // so does a parent named twice, until both of its children are gone.
  int later = quiet(*list, 0), adopter = quiet(*list, 0), twice = quiet(*list, later);
  list->Get(adopter)->AppendParentID(later);
  list->Get(twice)->AppendParentID(later, false);
  ftr_FeatureList copy(*list);
  before = runs(*list);
  ASSERT_TRUE(list->Delete(adopter));
  ASSERT_TRUE(list->Delete(twice));
  EXPECT_EQ(runs(*list), before);
  ASSERT_TRUE(list->Delete(later));
  EXPECT_EQ(runs(*list), before);
  // The copy kept its own index: there the parent still has dependants.
  ASSERT_TRUE(copy.Delete(later));
  EXPECT_EQ(runs(copy), before + 1);
  EXPECT_TRUE(copy.ConstGet(adopter)->IsFailed());
  EXPECT_FALSE(list->Contains(adopter));
}

// A toy feature that is an attachment feature.
struct tst_ToyAttachment : tst_ToyFeature {
  tst_ToyAttachment(ftr_FeatureList* list, int parent) : tst_ToyFeature(list, 1.0, parent) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_ToyAttachment>(*this); }
  bool IsAttachment() const override { return true; }
};

// Whether a list holds an active attachment feature follows its appends,
// failures, suppressions, resumptions and deletions, the parent's too, and
// a copy answers for its own features.
TEST_F(FeatureListTest, TellsWhetherAnActiveAttachmentIsThere) {
  int base = Append(1.0);
  EXPECT_FALSE(ftr_HasAttachments(*list));
  auto bad = std::make_unique<tst_ToyAttachment>(list, 0);
  bad->SetParamValue("fail", 1);
  EXPECT_FALSE(list->RegenerateFeatureAndAppend(std::move(bad)));
  EXPECT_FALSE(ftr_HasAttachments(*list));
  ASSERT_TRUE(list->RegenerateFeatureAndAppend(std::make_unique<tst_ToyAttachment>(list, base)));
  int a = list->Ids().Last();
  EXPECT_TRUE(ftr_HasAttachments(*list));
  ASSERT_TRUE(list->Suppress(a));
  EXPECT_FALSE(ftr_HasAttachments(*list));
  ASSERT_TRUE(list->Resume(a));
  EXPECT_TRUE(ftr_HasAttachments(*list));
  ASSERT_TRUE(list->Suppress(base));  // its dependant goes with it
  EXPECT_FALSE(ftr_HasAttachments(*list));
  ASSERT_TRUE(list->Resume(base));
  ASSERT_TRUE(list->Resume(a));
  EXPECT_TRUE(ftr_HasAttachments(*list));
  ftr_FeatureList copy(*list);
  ASSERT_TRUE(list->Delete(a));
  EXPECT_FALSE(ftr_HasAttachments(*list));
  EXPECT_TRUE(ftr_HasAttachments(copy));
  ASSERT_TRUE(copy.RegenerateFeatureAndAppend(std::make_unique<tst_ToyAttachment>(&copy, 0)));
  ASSERT_TRUE(copy.Delete(a));
  EXPECT_TRUE(ftr_HasAttachments(copy));
  EXPECT_FALSE(ftr_HasAttachments(*list));
  *list = copy;
  EXPECT_TRUE(ftr_HasAttachments(*list));
}

// Ids never take the owner's id 1000.
TEST_F(FeatureListTest, IdsSkipTheOwnersId) {
  ftr_FeatureList big;
  for (int i = 0; i < 1001; ++i)
    ASSERT_TRUE(big.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&big, 0.0)));
  EXPECT_FALSE(big.Contains(ftr_OWNER_ID));
  EXPECT_EQ(big.Ids().Last(), 1002);
}

// A feature list, with its features, survives a write and read; replay
// after reading gives the same results.
TEST_F(FeatureListTest, PersistsThroughItsPrimaryObject) {
  int a = Append(1.0);
  Append(2.0, a);
  list->Lock(a, 4);
  ftr_Theory planar{ftr_Theory::TWO_D_PLANAR, ftr_Theory::ANALYTIC_RIGID, false};
  list->SetTheory(ftr_OWNER_ID, planar);
  list->SetReinforcements(ftr_OWNER_ID, cow_List<gdy_Reinforcement>{gdy_Reinforcement{a, cow_String("Skin-1"), true}});
  list->SetValidityCheck(true);
  ftr_PrimaryObject const& part = *mdb.ConstGetModel("Model-1")->ConstGetPart("Part-1");
  cls_Writer w;
  part.DBWrite(w.Root());
  cls_Reader reader(w.Bytes());
  std::unique_ptr<ftr_PrimaryObject> back(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
  ftr_FeatureList& l = back->GetFeatureList();
  EXPECT_EQ(back->GetName(), "Part-1");
  EXPECT_EQ(back->PrimaryObjectKind(), ftr_PART_KIND);
  EXPECT_EQ(l.Ids(), list->Ids());
  EXPECT_EQ(l.ConstGet(a)->GetName(), "Toy-1");
  EXPECT_EQ(l.ConstGet(a)->GetParamByName("size")->value, 1.0);
  EXPECT_EQ(l.ConstGet(a)->Uid(), list->ConstGet(a)->Uid());
  EXPECT_EQ(l.ConstGet(2)->GetParentIDs(), cow_List<int>{a});
  EXPECT_TRUE(l.IsLocked(a, 4));
  EXPECT_EQ(l.GetTheory(), planar);
  ASSERT_NE(l.GetReinforcements(ftr_OWNER_ID), nullptr);
  EXPECT_EQ(*l.GetReinforcements(ftr_OWNER_ID), *list->GetReinforcements(ftr_OWNER_ID));
  EXPECT_TRUE(l.ValidityCheck());
  EXPECT_EQ(l.ConstGet(a)->GetMode(), ftr_REPLAY_MODE);
  EXPECT_EQ(l.ConstGet(a)->GetFeatureList(), &l);
  EXPECT_EQ(tst_ToyVolume(l), 0.0);  // results are not stored: they are replayed
  ASSERT_TRUE(l.Regenerate());
  EXPECT_EQ(tst_ToyVolume(l), 3.0);
}

// Stamps read from a file keep the counter ahead of them: a change after
// reading is newer than anything stored. A stamp the counter cannot go on
// from is refused as corrupt.
TEST_F(FeatureListTest, StoredTimeStampsKeepTheCounterAhead) {
  int a = Append(1.0);
  struct Case {
    double stamp;
    bool accepted;
  };
  double const big = ftr_NextTimeStamp() + 1.0e6;
  Case const cases[] = {{big, true},
                        {std::numeric_limits<double>::infinity(), false},
                        {std::numeric_limits<double>::quiet_NaN(), false},
                        {-1.0, false},
                        {1.0e300, false}};
  ftr_PrimaryObject& part = *mdb.GetModel("Model-1")->GetPart("Part-1");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.stamp);
    part.GetFeatureList().SetTimeStamp(ftr_TS_MESH, c.stamp);
    cls_Writer w;
    part.DBWrite(w.Root());
    cls_Reader reader(w.Bytes());
    if (!c.accepted) {
      try {
        (void)reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId());
        ADD_FAILURE() << "stamp accepted";
      } catch (cls_FileException const& e) {
        EXPECT_NE(std::string(e.AsString().Text()).find("Corrupt database file: part Part-1: a time stamp is out of range"),
                  std::string::npos)
            << e.AsString().Text();
      }
      continue;
    }
    std::unique_ptr<ftr_PrimaryObject> back(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
    ftr_FeatureList& l = back->GetFeatureList();
    EXPECT_EQ(l.GetTimeStamp(ftr_TS_MESH), big);
    l.Get(a)->UpdateTimeStamp(ftr_TS_GEOMETRY, false);
    EXPECT_GT(l.GetTimeStamp(ftr_TS_GEOMETRY), big);
  }
}

}  // namespace

namespace {
// A toy feature whose results follow from its parameters and the results
// before it alone, so a replay may take its last results again.
struct tst_SteadyToy : tst_ToyFeature {
  using tst_ToyFeature::tst_ToyFeature;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_SteadyToy>(*this); }
  bool RegeneratesFromResultsAlone() const override { return true; }
};

// Each feature's runs, by position.
std::vector<int> Runs(ftr_FeatureList const& list) {
  std::vector<int> runs;
  for (int id : list.Ids()) runs.push_back(dynamic_cast<tst_ToyFeature const*>(list.ConstGet(id))->runs);
  return runs;
}

class FeatureListReplay : public tst_ModelFixture {};
}  // namespace

// A replay runs again the first feature taken for change and every one
// after it; those well before it keep their results (the replay starts
// less than twice as far before the change as the change is from the end),
// and what the replay leaves is what a full replay makes. Every list of 2
// to 12 features, every feature changed in turn.
TEST_F(FeatureListReplay, RunsTheChangedFeatureAndThoseAfterIt) {
  for (int n = 2; n <= 12; ++n) {
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(testing::Message() << n << " features, feature " << k << " changed");
      ftr_FeatureList list;
      for (int i = 0; i < n; ++i)
        ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_SteadyToy>(&list, 1 << i)));
      cow_List<int> const ids = list.Ids();
      // Nothing changed: nothing runs.
      std::vector<int> before = Runs(list);
      ASSERT_TRUE(list.Regenerate());
      EXPECT_EQ(Runs(list), before);
      EXPECT_EQ(tst_ToyVolume(list), double((1 << n) - 1));
      // Feature k doubles its size.
      list.Get(ids[k])->SetParamValue("size", double(1 << (k + 1)));
      ASSERT_TRUE(list.Regenerate());
      std::vector<int> after = Runs(list);
      for (int i = k; i < n; ++i) EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)] + 1) << "feature " << i;
      for (int i = 0; i < k; ++i) {
        if (i <= k - 2 * (n - k)) EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << "feature " << i;
        EXPECT_LE(after[std::size_t(i)], before[std::size_t(i)] + 1) << "feature " << i;
      }
      EXPECT_EQ(tst_ToyVolume(list), double((1 << n) - 1 + (1 << k)));
      EXPECT_EQ(tst_ToyContributors(list), ids);
      // A full replay of a copy whose every feature is taken for change
      // makes the same.
      ftr_FeatureList fresh(list);
      for (int id : ids) fresh.Get(id);
      ASSERT_TRUE(fresh.Regenerate());
      EXPECT_EQ(tst_ToyVolume(fresh), tst_ToyVolume(list));
      EXPECT_EQ(Runs(fresh)[0], after[0] + 1);
    }
  }
}

// What else makes a replay run features again: a feature that does not
// declare its results its own (it and all after it run), a suppressed or
// resumed feature, a changed feature option, a failed feature, a change
// through a kept pointer; a copy's changes leave the original's record
// alone.
TEST_F(FeatureListReplay, RunsAgainWhatMayHaveChanged) {
  ftr_FeatureList list;
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(i == 3 ? std::make_unique<tst_ToyFeature>(&list, 1 << i)
                                                       : std::make_unique<tst_SteadyToy>(&list, 1 << i)));
  cow_List<int> const ids = list.Ids();
  // The first feature that ran (-1: none); every one after it ran once
  // (but a suppressed one).
  auto ranFrom = [&](std::vector<int> const& before) {
    std::vector<int> after = Runs(list);
    int first = -1;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i] && first < 0) first = int(i);
      if (first >= 0 && !list.ConstGet(ids[int(i)])->IsSuppressed())
        EXPECT_EQ(after[i], before[i] + 1) << "feature " << i;
    }
    return first;
  };
  std::vector<int> before = Runs(list);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(ranFrom(before), 0);  // from the start: nothing kept before the fourth
  before = Runs(list);
  list.Get(ids[5]);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_LE(ranFrom(before), 3);  // the feature that does not declare it
  EXPECT_EQ(tst_ToyVolume(list), 63.0);

  before = Runs(list);
  ASSERT_TRUE(list.Suppress(ids[4]));
  EXPECT_LE(ranFrom(before), 3);
  EXPECT_EQ(tst_ToyVolume(list), 47.0);
  before = Runs(list);
  ASSERT_TRUE(list.Resume(ids[4]));
  EXPECT_LE(ranFrom(before), 3);
  EXPECT_EQ(tst_ToyVolume(list), 63.0);

  before = Runs(list);
  list.SetFeatureOption("checkSelfIntersection", 1);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(ranFrom(before), 0);

  // A failure, then a replay with nothing changed: the failed feature runs
  // again (its messages are given again) and fails, its change undone.
  list.Get(ids[1])->SetParamValue("fail", 1);
  EXPECT_FALSE(list.Regenerate());
  before = Runs(list);
  EXPECT_FALSE(list.Regenerate());
  EXPECT_LE(ranFrom(before), 1);
  EXPECT_TRUE(list.ConstGet(ids[1])->IsFailed());
  EXPECT_EQ(tst_ToyVolume(list), 61.0);

  // A copy's change is the copy's.
  list.Get(ids[1])->SetParamValue("fail", 0);
  ASSERT_TRUE(list.Regenerate());
  ftr_FeatureList copy(list);
  copy.Get(ids[0])->SetParamValue("size", 100.0);
  ASSERT_TRUE(copy.Regenerate());
  EXPECT_EQ(tst_ToyVolume(copy), 162.0);
  before = Runs(list);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_LE(ranFrom(before), 3);
  EXPECT_EQ(tst_ToyVolume(list), 63.0);

  // Changes through a pointer kept from before (not taken for change): a
  // parameter, the out-of-date mark.
  auto* kept = const_cast<ftr_Feature*>(list.ConstGet(ids[5]));
  kept->SetParamValue("size", 64.0);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(tst_ToyVolume(list), 95.0);
  before = Runs(list);
  kept->SetOutOfDate(true);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_LE(ranFrom(before), 5);
  EXPECT_EQ(Runs(list)[5], before[5] + 1);

  // A delete: the features after it run on what is left.
  before = Runs(list);
  ASSERT_TRUE(list.Delete(ids[2]));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(tst_ToyVolume(list), 91.0);
  EXPECT_EQ(tst_ToyContributors(list), (cow_List<int>{ids[0], ids[1], ids[3], ids[4], ids[5]}));
}
