// Attribute chains: an attribute deleted directly leaves its owner's chain
// wherever it sits, and the rest of the chain stays in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "att_Attach.h"
#include "att_Attrib.h"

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

std::vector<int> Tags(att_AttribOwner const& owner) {
  std::vector<int> tags;
  for (att_Attrib* a = owner.GetAttrib(); a; a = a->Next()) tags.push_back(static_cast<Tagged*>(a)->Tag());
  return tags;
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
