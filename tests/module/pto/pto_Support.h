#pragma once
// Helpers of the part tests: parts, writing and reading through the
// database format, and the change records as texts.
#include <string>
#include <vector>

#include "cls_Format.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "omu_History.h"
#include "ptoK_PartRepository.h"

inline ptoK_Part pto_MakePart(cow_String const& name, int space = ftr_Theory::THREE_D,
                              int analysis = ftr_Theory::DEFORMABLE) {
  ftr_Theory t;
  t.space = space;
  t.type = analysis;
  return ptoK_Part(t, name);
}

template <class T>
std::vector<uint8_t> pto_Write(T const& object) {
  cls_Writer w;
  object.DBWrite(w.Root());
  return w.Bytes();
}

template <class T>
std::unique_ptr<T> pto_Read(std::vector<uint8_t> const& bytes) {
  cls_Reader reader(bytes);
  return reader.ReadRoot<T>(T::TypeId());
}

// Decodes a file, lets `edit` change the records and the class table, encodes it again.
template <class F>
std::vector<uint8_t> pto_Patch(std::vector<uint8_t> const& bytes, F edit) {
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  edit(*root, classes);
  return cls_Format::Encode(*root, classes);
}

// The change records as texts, and cleared.
inline std::vector<std::string> pto_TakeChanges() {
  std::vector<std::string> out;
  for (omu_PrimTuple const& t : omu_ChangeHistory::Instance().Changes()) out.push_back(t.AsString(0).Std());
  omu_ChangeHistory::Instance().Clear();
  return out;
}

inline cls_Section* pto_PartSection(cls_Record& root) {
  for (cls_Section& s : root.sections)
    if (s.typeId == ptoK_Part::TypeId()) return &s;
  return nullptr;
}

inline void pto_RemoveField(cls_Section& s, char const* key) {
  for (auto it = s.fields.begin(); it != s.fields.end(); ++it)
    if (it->key == key) {
      s.fields.erase(it);
      return;
    }
}

// The stored part made to look like one written by an older version.
inline std::vector<uint8_t> pto_AsVersion(std::vector<uint8_t> const& bytes, int version, bool layups) {
  return pto_Patch(bytes, [&](cls_Record& root, std::vector<cls_StoredClass>& classes) {
    cls_Section* s = pto_PartSection(root);
    s->version = version;
    if (!layups) pto_RemoveField(*s, "compositeLayups");
    for (cls_StoredClass& c : classes)
      if (c.typeId == ptoK_Part::TypeId()) c.version = version;
  });
}
