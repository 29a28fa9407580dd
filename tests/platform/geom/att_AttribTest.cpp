// Attribute chains: an attribute deleted directly leaves its owner's chain
// wherever it sits, and the rest of the chain stays in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <set>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include "att_Attach.h"
#include "att_Attrib.h"
#include "gml_ColorAttrib.h"
#include "gml_CreatorAttrib.h"
#include "gml_ElemGeomSense.h"
#include "gml_GeometricModel.h"
#include "gml_ReinforcementAttrib.h"

namespace {

class Tagged : public att_Attrib {
public:
  explicit Tagged(int tag) : tag_(tag) {}
  int AttribType() const override { return 7; }
  int Tag() const { return tag_; }

private:
  int tag_;
};

class Owner : public att_AttribOwner {};

// An attribute that hangs itself on its owner's chain as it is made (none
// when given no owner), counting the live ones.
class SelfHung : public Tagged {
public:
  SelfHung(att_AttribOwner* owner, int tag) : Tagged(tag) {
    ++live;
    if (owner) owner->AppendAttrib(this);
  }
  ~SelfHung() override { --live; }
  static int live;
};
int SelfHung::live = 0;

// The tags along the chain; a walk of more steps than any test's chain
// (a chain looped on itself) ends with -1.
std::vector<int> Tags(att_AttribOwner const& owner) {
  std::vector<int> tags;
  for (att_Attrib* a = owner.GetAttrib(); a; a = a->Next()) {
    if (tags.size() == 64) {
      tags.push_back(-1);
      break;
    }
    tags.push_back(static_cast<Tagged*>(a)->Tag());
  }
  return tags;
}

std::vector<int> Upto(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

}  // namespace

// Every position of chains of one to five attributes.
TEST(att_Attrib, DeletingAnyAttributeKeepsTheRestOfTheChain) {
  for (int length = 1; length <= 5; ++length)
    for (int gone = 0; gone < length; ++gone) {
      SCOPED_TRACE("chain of " + std::to_string(length) + ", deleting position " + std::to_string(gone));
      Owner owner;
      std::vector<Tagged*> attribs;
      for (int i = 0; i < length; ++i) {
        attribs.push_back(new Tagged(i));
        owner.AppendAttrib(attribs.back());
      }
      delete attribs[std::size_t(gone)];
      std::vector<int> expected;
      for (int i = 0; i < length; ++i)
        if (i != gone) expected.push_back(i);
      EXPECT_EQ(Tags(owner), expected);
      EXPECT_EQ(owner.NumAttribs(), length - 1);
      // The rest still leaves with the owner, and a new one joins at the end.
      att_Attach(owner, std::make_unique<Tagged>(99));
      EXPECT_EQ(Tags(owner).back(), 99);
    }
}

TEST(att_Attrib, DetachedAttributeDeletesAlone) {
  Owner owner;
  auto* a = new Tagged(1);
  auto* b = new Tagged(2);
  owner.AppendAttrib(a);
  owner.AppendAttrib(b);
  EXPECT_TRUE(owner.DetachAttrib(a));
  EXPECT_EQ(a->Owner(), nullptr);
  delete a;
  EXPECT_EQ(Tags(owner), std::vector<int>{2});
  EXPECT_TRUE(owner.RemoveAttrib(b));
  EXPECT_EQ(owner.GetAttrib(), nullptr);
}

// An attribute handed to the chain it already hangs on keeps its place, at
// every position of chains of one to five, at the end or the head.
TEST(att_Attrib, AttachingAnAttributeToItsOwnChainAgainKeepsTheChain) {
  for (att_ChainPlace place : {att_ChainPlace::End, att_ChainPlace::Head})
    for (int length = 1; length <= 5; ++length)
      for (int again = 0; again < length; ++again) {
        SCOPED_TRACE("chain of " + std::to_string(length) + ", again position " + std::to_string(again));
        Owner owner;
        std::vector<Tagged*> attribs;
        for (int i = 0; i < length; ++i) attribs.push_back(att_Attach(owner, std::make_unique<Tagged>(i)));
        Tagged* answer = att_Attach(owner, std::unique_ptr<Tagged>(attribs[std::size_t(again)]), place);
        EXPECT_EQ(answer, attribs[std::size_t(again)]);
        EXPECT_EQ(Tags(owner), Upto(length));
        EXPECT_EQ(answer->Owner(), &owner);
      }
}

// An attribute on another owner's chain leaves it for the new one: the old
// chain keeps the rest in order.
TEST(att_Attrib, AttachingAnAttributeOfAnotherChainMovesIt) {
  for (int length = 1; length <= 5; ++length)
    for (int moved = 0; moved < length; ++moved) {
      SCOPED_TRACE("chain of " + std::to_string(length) + ", moving position " + std::to_string(moved));
      Owner from, to;
      att_Attach(to, std::make_unique<Tagged>(10));
      std::vector<Tagged*> attribs;
      for (int i = 0; i < length; ++i) attribs.push_back(att_Attach(from, std::make_unique<Tagged>(i)));
      att_Attach(to, std::unique_ptr<Tagged>(attribs[std::size_t(moved)]));
      std::vector<int> rest = Upto(length);
      rest.erase(rest.begin() + moved);
      EXPECT_EQ(Tags(from), rest);
      EXPECT_EQ(Tags(to), (std::vector<int>{10, moved}));
      EXPECT_EQ(attribs[std::size_t(moved)]->Owner(), &to);
    }
}

// What hangs itself as it is made is answered, owned by its chain; what
// found no chain is deleted and null answered.
TEST(att_Attrib, MakeOnChainAnswersWhatItsConstructorHung) {
  {
    Owner owner;
    att_Attach(owner, std::make_unique<Tagged>(0));
    SelfHung* hung = att_MakeOnChain<SelfHung>(&owner, 1);
    ASSERT_NE(hung, nullptr);
    EXPECT_EQ(hung->Owner(), &owner);
    EXPECT_EQ(Tags(owner), (std::vector<int>{0, 1}));
    EXPECT_EQ(SelfHung::live, 1);
    EXPECT_EQ(att_MakeOnChain<SelfHung>(nullptr, 2), nullptr);
    EXPECT_EQ(SelfHung::live, 1);
  }
  EXPECT_EQ(SelfHung::live, 0);
}

// The attributes of components read back as their own kind beside each
// other: a face's reinforcement names stay when its maker is recorded or
// replaced, before or after them, and neither reading takes the other.
TEST(att_Attrib, ComponentAttributesOfEachKindReadBackBesideTheOthers) {
  EXPECT_EQ(std::set<int>({gml_ColorAttribType, gml_CreatorAttribType, gml_ReinforcementAttribType,
                           gml_ElemGeomSenseAttribType})
                .size(),
            4u);
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  auto names = [](gml_GeometricComponent const& face) {
    std::vector<std::string> out;
    for (cow_String const& n : gml_GetReinforcementNames(face, "layers")) out.push_back(n.Std());
    return out;
  };
  for (int namesFirst = 0; namesFirst < 2; ++namesFirst) {
    gml_GeometricComponent& face = *model.GetFace(namesFirst + 1);
    if (namesFirst) gml_AddReinforcementNames(face, "layers", {"skinA", "skinB"});
    gml_SetCreatingFeature(face, 7);
    if (!namesFirst) gml_AddReinforcementNames(face, "layers", {"skinA", "skinB"});
    EXPECT_EQ(names(face), (std::vector<std::string>{"skinA", "skinB"})) << namesFirst;
    EXPECT_EQ(gml_CreatingFeature(&face), 7u) << namesFirst;
    gml_SetCreatingFeature(face, 9);
    EXPECT_EQ(names(face), (std::vector<std::string>{"skinA", "skinB"})) << namesFirst;
    EXPECT_EQ(gml_CreatingFeature(&face), 9u) << namesFirst;
  }
}

// Attributes on every component of every kind go with their model, whether
// the model was made from a body, copied (with or without its body's
// topology) or made of a placed body, whose loops hold their place; the
// place itself is let go with the model.
TEST(att_Attrib, EveryComponentAttributeGoesWithItsModel) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(5.0, -2.0, 1.0));
  Handle(TopLoc_Datum3D) datum = new TopLoc_Datum3D(move);
  int const held = datum->GetRefCount();
  for (int road = 0; road < 4; ++road) {
    {
      TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
      if (road == 3) box = box.Moved(TopLoc_Location(datum));
      gml_GeometricModel base(box);
      std::unique_ptr<gml_GeometricModel> model =
          road == 1 ? base.Copy(false) : road == 2 ? base.Copy(true) : std::unique_ptr<gml_GeometricModel>();
      gml_GeometricModel& on = model ? *model : base;
      int hung = 0;
      for (int kind = gml_CellKind; kind <= gml_ShellKind; ++kind) {
        ASSERT_GT(on.NumberOf(kind), 0) << road << " " << kind;
        for (int i = 1; i <= on.NumberOf(kind); ++i) {
          // Two on the first of a kind, one on the others.
          for (int k = 0; k < (i == 1 ? 2 : 1); ++k) att_MakeOnChain<SelfHung>(on.GetComponent(kind, i), hung++);
        }
      }
      EXPECT_EQ(SelfHung::live, hung) << road;
      // A copy goes before the model it was made from.
      bool const copied = model != nullptr;
      model.reset();
      if (copied) {
        EXPECT_EQ(SelfHung::live, 0) << road;
      }
    }
    EXPECT_EQ(SelfHung::live, 0) << road;
  }
  EXPECT_EQ(datum->GetRefCount(), held);
}
