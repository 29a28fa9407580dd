#pragma once
// Attributes hung on geometric components and models. Each owner keeps a
// singly linked chain and owns the attributes on it; other areas derive their
// own attributes (mesh regions, seeds, ...) and find them by type.
#include "mem_AllocationOperators.h"

class att_AttribOwner;

// One attribute of a chain.
class att_Attrib : public mem_AllocationOperators {
public:
  att_Attrib() = default;
  att_Attrib(att_Attrib const&) : next_(nullptr), owner_(nullptr) {}
  att_Attrib& operator=(att_Attrib const&) = delete;
  // Leaves the owner's chain wherever it sits on it.
  virtual ~att_Attrib();

  // Identifies the attribute's class (component number << 16 + class number).
  virtual int AttribType() const = 0;
  // A copy for the owner's copy, or null when the attribute does not travel
  // with copies (the default).
  virtual att_Attrib* CopyForOwnerCopy() const { return nullptr; }

  att_Attrib* Next() const { return next_; }
  att_AttribOwner* Owner() const { return owner_; }

private:
  friend class att_AttribOwner;
  att_Attrib* next_ = nullptr;
  att_AttribOwner* owner_ = nullptr;
};

// Holder of an attribute chain (components and models).
class att_AttribOwner {
public:
  att_AttribOwner() = default;
  att_AttribOwner(att_AttribOwner const&) = delete;
  att_AttribOwner& operator=(att_AttribOwner const&) = delete;
  virtual ~att_AttribOwner() { ClearAttribs(); }

  // Head of the chain (null when empty).
  att_Attrib* GetAttrib() const { return head_; }
  // Adds at the head and takes ownership.
  void AddAttrib(att_Attrib* a);
  // Adds at the end of the chain and takes ownership.
  void AppendAttrib(att_Attrib* a);
  // First attribute of the type, or null.
  att_Attrib* FindAttrib(int type) const;
  // Unlinks without deleting; false when not on this chain.
  bool DetachAttrib(att_Attrib* a);
  // Unlinks and deletes.
  bool RemoveAttrib(att_Attrib* a);
  void ClearAttribs();
  int NumAttribs() const;
  // Adds copies of the attributes of `from` that travel with copies, in order.
  void CopyAttribsFrom(att_AttribOwner const& from);

private:
  att_Attrib* head_ = nullptr;
};
