#pragma once
// The roads of an attribute onto an owner's chain; the chain owns it from
// then on (deleting the attribute unhooks it).
//
// Made apart, then handed over:
//   att_Attach(component, std::make_unique<gml_ColorAttrib>(red, green, blue), att_ChainPlace::Head);
// Hung on its chain by its own constructor (a mesh region made with its
// attach flag, a meshability record):
//   att_MakeOnChain<mms_MRAutoTri>(face, frontSide);
//
// Mesh regions made apart take the first road through mms_AttachToOwner,
// which finds the owner from the region's component.
#include <memory>
#include <utility>

#include "att_Attrib.h"

// Where on the chain the attribute goes: FindAttrib answers the first of a
// type, so an attribute at the head hides older ones of its type.
enum class att_ChainPlace { End, Head };

// Hangs the attribute on the owner's chain; answers it (null when given
// none). One already on this owner's chain keeps its place; one on another
// chain leaves it first.
template <class A>
A* att_Attach(att_AttribOwner& owner, std::unique_ptr<A> attribute, att_ChainPlace place = att_ChainPlace::End) {
  if (!attribute) return nullptr;
  if (attribute->Owner() == &owner) return attribute.release();
  if (att_AttribOwner* other = attribute->Owner()) other->DetachAttrib(attribute.get());
  A* a = attribute.release();
  if (place == att_ChainPlace::Head) owner.AddAttrib(a);
  else owner.AppendAttrib(a);
  return a;
}

// Makes an attribute whose constructor hangs it on its owner's chain and
// answers it, owned by that chain. One that found no chain to go on is
// deleted and null answered.
template <class A, class... Args>
A* att_MakeOnChain(Args&&... args) {
  auto attribute = std::make_unique<A>(std::forward<Args>(args)...);
  return attribute->Owner() ? attribute.release() : nullptr;
}
