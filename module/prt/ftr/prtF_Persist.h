#pragma once
// The persistence frame of the part features: the component table of 607,
// the stored lists of descriptors and dots, and enumerations stored as their
// texts.
#include <memory>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cmdC_WIP.h"
#include "geu_Persist.h"
#include "omu_PrimEnum.h"
#include "typ_ArchCompTable.h"

// The 53 entries (0 empty) of component 607 by class number.
typ_ArchCompEntry prtF_ComponentEntry();

// Writes the elements (owning or shared pointers) as a stored list
// (collection 1) on the field visitor `w`; null elements are written as
// null objects of `typeId`.
template <class Items, class WriteOne>
void prtF_WriteList(cls_WriteVisitor const& w, cls_Uid const& listUid, Items const& items, unsigned typeId,
                    WriteOne write) {
  if (!w.StartWrite(cls_ListTypeId, listUid)) return;
  w.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = w.GetListWriter();
  for (auto const& item : items) {
    if (!item) {
      lw.WriteNull(typeId);
      continue;
    }
    cls_WriteRequestListObj request(lw);
    write(cls_WriteVisitor(request), *item);
  }
}

// Reads a stored list of elements of `typeId` from the field visitor `r`,
// nulls in place; the list's uid goes to `listUid`. A failure half-way
// frees what was read.
template <class T>
std::vector<std::unique_ptr<T>> prtF_ReadList(cls_ReadVisitor const& r, cls_Uid& listUid, unsigned typeId) {
  std::vector<std::unique_ptr<T>> items;
  listUid = r.GetUid();
  if (r.IsEmpty()) return items;
  cls_ListReader lr = r.GetListReader();
  int n = lr.Count();
  if (n <= 0) return items;
  items.resize(std::size_t(n));
  for (int i = 0; i < n && lr.HasNext(); ++i) {
    lr.Next();
    if (!lr.IsNull()) items[std::size_t(i)] = lr.Object<T>(typeId);
  }
  return items;
}

template <class D>
void prtF_WriteDescriptors(cls_WriteVisitor const& w, cls_FieldHandle const& h, cls_Uid const& listUid,
                           std::vector<std::unique_ptr<D>> const& items) {
  prtF_WriteList(cls_WriteVisitor(w, h), listUid, items, unsigned(D::TypeId()),
                 [](cls_WriteVisitor const& v, D const& d) { geu_WriteDescriptor(v, d); });
}

template <class D>
std::vector<std::unique_ptr<D>> prtF_ReadDescriptors(cls_ReadVisitor const& r, cls_FieldHandle const& h,
                                                     cls_Uid& listUid) {
  return prtF_ReadList<D>(cls_ReadVisitor(r, h), listUid, unsigned(D::TypeId()));
}

// An enumeration as its text; an unknown value throws the value error.
template <class E>
void prtF_WriteEnum(cls_WriteVisitor const& w, cls_FieldHandle const& h, E value) {
  w.WriteString(h, omu_PrimEnum<E, 1>(value).AsString());
}

// An enumeration read from its text; an unknown text throws the value
// error. An absent field takes the first entry of the table with a warning,
// so one missing field does not stop a model from loading.
template <class E>
E prtF_ReadEnum(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  if (!r.Has(h)) {
    omu_PrimEnum<E, 1> first(static_cast<E>(omu_PrimEnum<E, 1>::table[0].value));
    atr_String m("The stored field ");
    m << h.Key() << " is missing; " << first.AsString() << " is taken.";
    cmdC_GetWIP()->Warning(m);
    return first.Value();
  }
  return omu_PrimEnum<E, 1>(r.ReadString(h, cow_String("0"))).Value();
}
