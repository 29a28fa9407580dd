#pragma once
// The one road of an attribute made apart onto an owner's chain: the chain
// owns it from then on (deleting the attribute unhooks it).
//
//   att_Attach(component, std::make_unique<gml_ColorAttrib>(red, green, blue), att_ChainPlace::Head);
//
// Mesh regions made apart take the same road through mms_AttachToOwner,
// which finds the owner from the region's component.
#include <memory>

#include "att_Attrib.h"

// Where on the chain the attribute goes: FindAttrib answers the first of a
// type, so an attribute at the head hides older ones of its type.
enum class att_ChainPlace { End, Head };

// Hangs the attribute on the owner's chain; answers it (null when given
// none).
template <class A>
A* att_Attach(att_AttribOwner& owner, std::unique_ptr<A> attribute, att_ChainPlace place = att_ChainPlace::End) {
  A* a = attribute.release();
  if (place == att_ChainPlace::Head) owner.AddAttrib(a);
  else owner.AppendAttrib(a);
  return a;
}
