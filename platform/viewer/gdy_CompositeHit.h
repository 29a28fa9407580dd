#pragma once
// Pick hits: what the user picked in the viewport, as composite hits of one
// kind of entity in one part or instance, gathered in a composite hit set.
#include <array>
#include <memory>
#include <vector>

#include "cow_String.h"
#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"
#include "omu_Varray.h"

// Kind of the entities of a composite hit.
enum gdy_CompHitType {
  gdy_NONE_HIT = 0,
  gdy_NODE_HIT = 1,
  gdy_ELEMENT_HIT = 3,
  gdy_ELEMFACE_HIT = 4,
  gdy_ELEMEDGE_HIT = 5,
  gdy_CELL_HIT = 9,
  gdy_FACE_HIT = 10,
  gdy_EDGE_HIT = 11,
  gdy_VERTEX_HIT = 12,
  gdy_REFPOINT_HIT = 13,
  gdy_SKIN_HIT = 21,
  gdy_STRINGER_HIT = 22
};

// Side of a sided pick (element faces, sides, ends); 116 is a plain entity.
enum gdy_SurfType {
  gdy_FACE1 = 100, gdy_FACE2, gdy_FACE3, gdy_FACE4, gdy_FACE5, gdy_FACE6,
  gdy_SIDE1 = 106, gdy_SIDE2, gdy_END1, gdy_END2, gdy_CIRCUM, gdy_BOTHSIDES,
  gdy_NO_SIDE = 116
};

// Hit-record types: 1000 geometry, 1005 a set's own, 1008 composite hits.
enum gdy_HitRecType { gdy_GEOM_HITREC = 1000, gdy_SET_HITREC = 1005, gdy_COMPOSITE_HITREC = 1008 };

// How a composite hit keeps its entity numbers.
enum gdy_HitRepresentation { gdy_ID_LIST = 0, gdy_BIT_VECTOR = 1, gdy_SINGLE = 2, gdy_NO_REP = 3 };

using gdy_PickPoint = std::array<double, 3>;

// Context of a pick hit: representation, hit-record type, kind, side,
// instance (1000 the primary object itself), and the marks of ignored
// entities, reinforcements and virtual entities.
class gdy_CompositeHitCTX {
public:
  gdy_CompositeHitCTX() = default;
  gdy_CompositeHitCTX(int representation, int hitRecType, int kind, int surfType, int instanceId)
      : representation(representation), hitRecType(hitRecType), kind(kind), surfType(surfType), instanceId(instanceId) {}

  // Same entities' owner, kind, side and marks (the representation aside).
  bool SameGroup(gdy_CompositeHitCTX const& o) const;
  bool operator==(gdy_CompositeHitCTX const& o) const;

  int representation = gdy_NO_REP;
  int hitRecType = gdy_COMPOSITE_HITREC;
  int kind = gdy_NONE_HIT;
  int surfType = gdy_NO_SIDE;
  int instanceId = 0;
  bool ignored = false;          // picked from the ignored edges or vertices
  cow_String reinforcementName;  // name of the skin or stringer
  int reinforcementKind = 20;    // 21 skin, 22 stringer
  int virtualMark = 0;           // non-zero: a virtual entity
  bool reinforcement = false;
  bool interior = false;         // an interior mesh face
};

// Visits the entity numbers of a composite hit in increasing order.
class gdy_CompHitTrav : public mem_AllocationOperators {
public:
  explicit gdy_CompHitTrav(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
  virtual ~gdy_CompHitTrav() = default;
  virtual bool First(int& number);
  virtual bool Next(int& number);
private:
  std::vector<int> numbers_;
  std::size_t pos_ = 0;
};

// Base of every hit record: the context of the pick.
class gdy_HitRecord : public mem_AllocationOperators {
public:
  gdy_HitRecord() = default;
  explicit gdy_HitRecord(gdy_CompositeHitCTX const& ctx) : ctx_(ctx) {}
  virtual ~gdy_HitRecord() = default;
  virtual std::unique_ptr<gdy_HitRecord> CopyRecord() const { return std::make_unique<gdy_HitRecord>(*this); }
  int HitRecType() const { return ctx_.hitRecType; }
  gdy_CompositeHitCTX const& Context() const { return ctx_; }
  gdy_CompositeHitCTX& Context() { return ctx_; }
protected:
  gdy_CompositeHitCTX ctx_;
};

// Picked entities of one kind in one part or instance.
class gdy_CompositeHit : public gdy_HitRecord {
public:
  explicit gdy_CompositeHit(gdy_CompositeHitCTX const& ctx) : gdy_HitRecord(ctx) {}
  virtual int InstanceId() const { return ctx_.instanceId; }
  ~gdy_CompositeHit() override = default;
  virtual bool IsEqual(gdy_CompositeHit const& o) const;
  virtual std::unique_ptr<gdy_CompositeHit> Copy() const = 0;
  virtual void AddHit(int number, double = 0, double = 0, double = 0, double = 0) = 0;
  virtual int HitCount() const = 0;
  // A new traverser of the hit's numbers.
  virtual std::unique_ptr<gdy_CompHitTrav> CreateCompHitTrav() const;
  // The entity numbers in increasing order.
  virtual std::vector<int> Numbers() const = 0;
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return Copy(); }

  int Kind() const { return ctx_.kind; }
  int SurfType() const { return ctx_.surfType; }
  int Representation() const { return ctx_.representation; }
  virtual bool Contains(int number) const;
  // The entity numbers as a bit vector.
  omi_BlkBitVect Bits() const;
  cow_String const& Text() const { return text_; }
  void SetText(cow_String const& t) { text_ = t; }
private:
  cow_String text_;
};

// Entity numbers kept as a bit vector.
class gdy_BitVecCompHit : public gdy_CompositeHit {
public:
  explicit gdy_BitVecCompHit(gdy_CompositeHitCTX ctx);
  gdy_BitVecCompHit(int hitRecType, int kind, int surfType, int instanceId);
  gdy_BitVecCompHit(gdy_CompositeHitCTX ctx, omi_BlkBitVect const& bits);
  std::unique_ptr<gdy_CompositeHit> Copy() const override { return std::make_unique<gdy_BitVecCompHit>(*this); }
  void AddHit(int number, double = 0, double = 0, double = 0, double = 0) override;
  int HitCount() const override { return int(bits_.Count()); }
  std::vector<int> Numbers() const override;
  bool Contains(int number) const override { return number >= 0 && bits_.Test(uint32_t(number)); }
  omi_BlkBitVect const& BitVector() const { return bits_; }
  omi_BlkBitVect& BitVector() { return bits_; }
  void ClearHits() { bits_.Clear(); }
private:
  omi_BlkBitVect bits_;
};

// An entity id of an id-list hit; the first word is the entity number.
struct gdy_ZId {
  int number = 0;
  int aux = 0;
};

// Entity numbers kept as a list of ids, in pick order; a number picked
// again is kept once.
class gdy_IdListCompHit : public gdy_CompositeHit {
public:
  explicit gdy_IdListCompHit(gdy_CompositeHitCTX ctx);
  std::unique_ptr<gdy_CompositeHit> Copy() const override { return std::make_unique<gdy_IdListCompHit>(*this); }
  void AddHit(int number, double = 0, double = 0, double = 0, double = 0) override;
  int HitCount() const override { return ids_.Length(); }
  std::vector<int> Numbers() const override;
  omu_Varray<gdy_ZId> const& Ids() const { return ids_; }
private:
  omu_Varray<gdy_ZId> ids_;
  omi_BlkBitVect present_;
};

// One picked entity, with its pick point.
class gdy_SingleCompHit : public gdy_CompositeHit {
public:
  gdy_SingleCompHit(int hitRecType, int kind, int surfType, int instanceId, int number, double param = 0.0);
  gdy_SingleCompHit(gdy_CompositeHitCTX ctx, int number, gdy_PickPoint const& point = {0, 0, 0});
  std::unique_ptr<gdy_CompositeHit> Copy() const override { return std::make_unique<gdy_SingleCompHit>(*this); }
  // Replaces the one number.
  void AddHit(int number, double = 0, double = 0, double = 0, double = 0) override { number_ = number; }
  int HitCount() const override { return 1; }
  std::vector<int> Numbers() const override { return {number_}; }
  int Number() const { return number_; }
  gdy_PickPoint const& Point() const { return point_; }
  double Param() const { return param_; }
private:
  int number_;
  gdy_PickPoint point_{0, 0, 0};
  double param_ = 0.0;
};

// An ordered list of composite hits, owned by the set.
class gdy_CompositeHitSet : public mem_AllocationOperators {
public:
  gdy_CompositeHitSet() = default;
  gdy_CompositeHitSet(gdy_CompositeHitSet const& o);
  gdy_CompositeHitSet& operator=(gdy_CompositeHitSet const& o);
  gdy_CompositeHitSet(gdy_CompositeHitSet&&) noexcept = default;
  gdy_CompositeHitSet& operator=(gdy_CompositeHitSet&&) noexcept = default;
  virtual ~gdy_CompositeHitSet() = default;

  int NumCompositeHits() const { return int(hits_.size()); }
  gdy_CompositeHit const* GetCompositeHit(int i) const;
  gdy_CompositeHit* GetCompositeHit(int i);
  // Number of individual entities over all hits.
  int HitCount() const;
  bool IsEmpty() const { return HitCount() == 0; }
  // The n-th individual entity (from 0, in hit order, then number order).
  bool GetNthHit(int n, gdy_CompositeHitCTX& ctx, int& number, gdy_PickPoint& point) const;

  void AddCompositeHit(std::unique_ptr<gdy_CompositeHit> hit);
  // Adds the numbers of `bits` to the bit-vector hit of that context,
  // making one when there is none yet.
  void AddBitVecHit(gdy_CompositeHitCTX const& ctx, omi_BlkBitVect const& bits);
  void AddHit(gdy_CompositeHitCTX const& ctx, int number);
  void AddCompositeHitSet(gdy_CompositeHitSet const& o);
  // Removes from this set the entities that `o` holds (same group).
  void SubtractCompositeHitSet(gdy_CompositeHitSet const& o);
  void RemoveCompositeHit(int i);
  // Hands over every composite hit, leaving the set empty.
  std::vector<std::unique_ptr<gdy_CompositeHit>> TakeCompositeHits();
  void ClearAll() {
    hits_.clear();
    nthCache_ = NthCache();
  }
  bool Contains(int kind, int instanceId, int number) const;
  // The distinct instance ids in order of first appearance.
  std::vector<int> InstanceIds() const;

  // Traversal over the composite hits.
  gdy_CompositeHit const* FirstHit() const;
  gdy_CompositeHit const* CurrentHit() const;
  gdy_CompositeHit const* NextHit() const;

private:
  std::vector<std::unique_ptr<gdy_CompositeHit>> hits_;
  mutable std::size_t cursor_ = 0;
  struct NthCache {
    std::size_t hit = std::size_t(-1);
    int base = 0;
    std::vector<int> numbers;
  };
  mutable NthCache nthCache_;
};

// Copies every hit of `from` into `to` as bit-vector hits, one per group.
void gdy_ConvertToBitVecHits(gdy_CompositeHitSet const& from, gdy_CompositeHitSet& to);
