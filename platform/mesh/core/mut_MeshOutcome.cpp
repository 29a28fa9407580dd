#include "mut_MeshOutcome.h"

#include <functional>

namespace {
unsigned Bit(mut_MeshFailureKind kind) { return 1u << static_cast<unsigned>(kind); }
}  // namespace

std::size_t mut_MeshOutcome::KeyHash::operator()(Key const& k) const {
  return std::hash<void const*>()(k.component) * 31u + static_cast<std::size_t>(k.kind);
}

void mut_MeshOutcome::Add(mut_MeshFailureKind kind, gml_GeometricComponent const* gc, std::string const& text) {
  succeeded_ = false;
  if (!recorded_.insert(Key{kind, gc}).second) {
    // The first text given for it stays.
    for (mut_MeshFailure& f : failures_)
      if (f.kind == kind && f.component == gc && f.text.empty()) f.text = text;
    return;
  }
  failures_.push_back(mut_MeshFailure{kind, gc, text});
  kindMask_ |= Bit(kind);
}

bool mut_MeshOutcome::SeedConflictFailure() const {
  unsigned const conflicts = Bit(mut_MeshFailureKind::Conflict) | Bit(mut_MeshFailureKind::InterfaceSeedConflict) |
                             Bit(mut_MeshFailureKind::InterfaceSeedConflictBU) |
                             Bit(mut_MeshFailureKind::InternalSeedConflict);
  return (kindMask_ & conflicts) != 0;
}

bool mut_MeshOutcome::HasFailure(mut_MeshFailureKind kind) const { return (kindMask_ & Bit(kind)) != 0; }

bool mut_MeshOutcome::HasFailure(mut_MeshFailureKind kind, gml_GeometricComponent const* gc) const {
  return recorded_.count(Key{kind, gc}) != 0;
}

void mut_MeshOutcome::Reset() {
  failures_.clear();
  recorded_.clear();
  kindMask_ = 0;
  succeeded_ = true;
}
