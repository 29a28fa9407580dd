#pragma once
// mgt_StableTimeCalc: the stable time increment (mode 0) or, for acoustic
// elements, the maximum allowable frequency (mode 1) of elements of one
// mesh, from the sections and materials of a model. The verification tool
// feeds it the elements of one section assignment at a time with the
// assignment's section name and reads one value per element back in
// ascending element order. The increment itself comes from the stable-time
// library (sti_StableTime); this class gathers its section values,
// material code and properties, nodes and connectivity, and collects the
// results and the reasons of failure in five flags. The frequency is
// 0.1 / crossing time (0.2 for second order), the crossing time being the
// element's node box diagonal times sqrt(rho / K).
//
// Nothing is thrown except by allocations; failures raise the flags and
// leave the elements concerned without value.
#include <cstddef>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "cow_String.h"

class bas_NewModel;
class gme_Mesh;
class kmaC_Material;
class kseC_Section;

// An array of the platform's allocator; the byte count of a request
// saturates (an impossible request, which throws) instead of wrapping.
template <class T>
struct mgt_CountedArray {
  struct Free {
    void operator()(T* p) const;
  };
  std::unique_ptr<T[], Free> data;
  void Allocate(std::size_t count);
  void Reset() { data.reset(); }
  T* get() const { return data.get(); }
};
// The byte count of `count` items of `size` bytes, saturated.
std::size_t mgt_CountedBytes(std::size_t count, std::size_t size);

class mgt_StableTimeCalc {
public:
  enum Mode { StableTime = 0, MaxFrequency = 1 };
  mgt_StableTimeCalc(bas_NewModel const* model, gme_Mesh const* mesh);
  ~mgt_StableTimeCalc();
  mgt_StableTimeCalc(mgt_StableTimeCalc const&) = delete;
  mgt_StableTimeCalc& operator=(mgt_StableTimeCalc const&) = delete;

  void SetMode(int mode);
  int GetMode() const { return mode_; }
  void Reset();
  // The values of the elements of one section assignment; false on any
  // failure (the flags tell which).
  bool ComputeRegion(bme_FEMElemList const& elements, cow_String sectionName);
  // The values of the requested elements, ascending (0 for one without
  // value); true only when every requested element had one.
  bool GetValues(omi_BlkBitVect const& requested, cow_List<float>& out) const;
  bme_FEMElemList const& GetElements() const { return elements_; }

  bool Failed() const { return failed_; }
  bool SectionFailed() const { return sectionFailed_; }
  bool MaterialFailed() const { return materialFailed_; }
  bool ElementTypeFailed() const { return typeFailed_; }
  bool NegativeVolumeFailed() const { return volumeFailed_; }
  int GetMaterialCode() const { return materialCode_; }
  std::vector<float> const& GetMaterialProperties() const { return properties_; }
  float GetThickness() const { return thickness_; }
  float GetDensity() const { return density_; }
  float const* GetSectionValues() const { return sectionValues_; }

  // The Part's table of beam profile areas; false for a profile not found,
  // of another class, or whose area is not above 0.
  bool ComputeProfileArea(cow_String const& profile, float& area) const;
  // The material code and property array of the current material (or of a
  // beam section's own data); 0 when nothing usable.
  int FillMaterialProperties();

private:
  bool SetSection(cow_String const& name);
  bool FindMaterial();
  bool ComputeClass(std::vector<int> const& elements);
  bool ComputeAcoustic(std::vector<int> const& elements);
  // Keeps the positive results (the value in mode 0, 0.1 factor / r in
  // mode 1); an element given again takes its new value.
  void StoreResults(std::vector<int> const& elements, float const* results, float factor);
  // Brings the stored values into ascending element order, once: regions
  // arrive in any order, and merging each into the others would be
  // quadratic in their number.
  void Consolidate() const;
  void FreeBuffers();
  void FailSection() { failed_ = sectionFailed_ = true; }
  void FailMaterial() { failed_ = materialFailed_ = true; }
  void FailType() { failed_ = typeFailed_ = true; }

  bas_NewModel const* model_;
  gme_Mesh const* mesh_;
  kseC_Section const* section_ = nullptr;
  kmaC_Material const* material_ = nullptr;
  int mode_ = StableTime;
  mgt_CountedArray<int> connectivity_;
  mgt_CountedArray<int> errors_;
  mgt_CountedArray<float> coordinates_;
  mgt_CountedArray<float> thicknesses_;
  mgt_CountedArray<float> densities_;
  mgt_CountedArray<float> results_;
  std::vector<float> properties_;
  float sectionValues_[3] = {0, 0, 0};
  float cohesiveValues_[2] = {-1, -1};
  float thickness_ = 0.0f;
  float density_ = 0.0f;
  int materialCode_ = 0;
  // Local node numbers by mesh node, -1 where unset: made once, and after
  // each class only the entries set are reset.
  std::vector<int> localNode_;
  std::vector<int> touched_;
  mutable std::vector<float> values_;
  mutable std::vector<int> ids_;
  mutable bool sorted_ = true;
  bme_FEMElemList elements_;
  bool failed_ = false, sectionFailed_ = false, materialFailed_ = false, typeFailed_ = false, volumeFailed_ = false;
};
