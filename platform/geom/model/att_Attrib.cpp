#include "att_Attrib.h"

#include <vector>

att_Attrib::~att_Attrib() {
  if (owner_) owner_->DetachAttrib(this);
}

void att_AttribOwner::AddAttrib(att_Attrib* a) {
  if (!a) return;
  a->next_ = head_;
  a->owner_ = this;
  head_ = a;
}

void att_AttribOwner::AppendAttrib(att_Attrib* a) {
  if (!a) return;
  att_Attrib** p = &head_;
  while (*p) p = &(*p)->next_;
  a->next_ = nullptr;
  a->owner_ = this;
  *p = a;
}

att_Attrib* att_AttribOwner::FindAttrib(int type) const {
  for (att_Attrib* a = head_; a; a = a->next_)
    if (a->AttribType() == type) return a;
  return nullptr;
}

bool att_AttribOwner::DetachAttrib(att_Attrib* a) {
  for (att_Attrib** p = &head_; *p; p = &(*p)->next_) {
    if (*p == a) {
      *p = a->next_;
      a->next_ = nullptr;
      a->owner_ = nullptr;
      return true;
    }
  }
  return false;
}

bool att_AttribOwner::RemoveAttrib(att_Attrib* a) {
  if (!DetachAttrib(a)) return false;
  delete a;
  return true;
}

void att_AttribOwner::ClearAttribs() {
  while (head_) {
    att_Attrib* a = head_;
    head_ = a->next_;
    // Already off the chain: nothing for its destructor to unhook.
    a->next_ = nullptr;
    a->owner_ = nullptr;
    delete a;
  }
}

int att_AttribOwner::NumAttribs() const {
  int n = 0;
  for (att_Attrib* a = head_; a; a = a->next_) ++n;
  return n;
}

void att_AttribOwner::CopyAttribsFrom(att_AttribOwner const& from) {
  std::vector<att_Attrib*> copies;
  for (att_Attrib* a = from.head_; a; a = a->next_)
    if (att_Attrib* c = a->CopyForOwnerCopy()) copies.push_back(c);
  // Add in reverse so the chain keeps the source's order.
  for (auto it = copies.rbegin(); it != copies.rend(); ++it) AddAttrib(*it);
}
