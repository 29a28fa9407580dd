#include "gml_SidedSet.h"

#include <algorithm>

#include "att_Attrib.h"

namespace {

constexpr int kSetTagType = (778 << 16) | 52;

struct SetTag {
  int setId = 0;
  int side = 0;
  cax_MigrationType first = cax_MT_None, second = cax_MT_None;
  std::vector<std::string> names;
};

class SetTagsAttrib : public att_Attrib {
public:
  int AttribType() const override { return kSetTagType; }
  att_Attrib* CopyForOwnerCopy() const override { return new SetTagsAttrib(*this); }
  std::vector<SetTag> tags;
};

SetTagsAttrib const* TagsOf(gml_GeometricComponent const* gc) {
  return gc ? static_cast<SetTagsAttrib const*>(gc->FindAttrib(kSetTagType)) : nullptr;
}

}  // namespace

void gml_InstallSidedSet(std::vector<gml_GeometricComponent*> const& components, int setId, std::vector<int> const& sides,
                         cax_MigrationType first, cax_MigrationType second, gml_SideNameMap const& names) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    gml_GeometricComponent* gc = components[i];
    if (!gc) continue;
    auto* tags = static_cast<SetTagsAttrib*>(gc->FindAttrib(kSetTagType));
    if (!tags) {
      tags = new SetTagsAttrib();
      gc->AddAttrib(tags);
    }
    SetTag tag;
    tag.setId = setId;
    tag.side = i < sides.size() ? sides[i] : 0;
    tag.first = first;
    tag.second = second;
    if (i < names.size()) tag.names = names[i];
    auto same = [setId](SetTag const& t) { return t.setId == setId; };
    tags->tags.erase(std::remove_if(tags->tags.begin(), tags->tags.end(), same), tags->tags.end());
    tags->tags.push_back(std::move(tag));
  }
}

std::vector<int> gml_GetSetIds(gml_GeometricComponent const* gc) {
  std::vector<int> out;
  if (SetTagsAttrib const* tags = TagsOf(gc))
    for (SetTag const& t : tags->tags) out.push_back(t.setId);
  return out;
}

bool gml_RemoveFromSet(gml_GeometricComponent* gc, int setId) {
  auto* tags = gc ? static_cast<SetTagsAttrib*>(gc->FindAttrib(kSetTagType)) : nullptr;
  if (!tags) return false;
  std::size_t before = tags->tags.size();
  tags->tags.erase(std::remove_if(tags->tags.begin(), tags->tags.end(), [setId](SetTag const& t) { return t.setId == setId; }),
                   tags->tags.end());
  return tags->tags.size() != before;
}
