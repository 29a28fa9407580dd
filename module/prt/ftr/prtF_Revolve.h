#pragma once
// The revolve features: a part's first solid (type 1) or shell (type 19),
// or one added to it, made by turning a sketch's profile about its centre
// line. prtF_Revolve (component 607, class 10) revolves by an angle;
// prtF_Revolve1 (class 32) also takes a pitch along the axis, flags that
// reverse the revolution and the pitch, and one that turns the profile
// normal to the path.
#include <memory>
#include <ostream>

#include "prtF_SketchOps.h"

// The helix that prtF_Revolve1 and prtF_ModRev1 add to a revolution: a
// pitch along the axis and flags that reverse the revolution and the pitch
// and turn the profile normal to the path. Both store it in the same seven
// fields at their own level (the angle, these five, "_ok") and give the same
// parameters after "angle".
struct prtF_HelicalFields {
  bool hasPitch = false;
  double pitch = 0.0;
  bool flipRevolve = false;
  bool flipPitch = false;
  bool normalToPath = false;  // stored as "_coil_like"

  // A pitch that moves the profile along the axis.
  bool Helical() const { return hasPitch && pitch != 0.0; }
  // Absent fields read as 0 and false.
  static prtF_HelicalFields Read(cls_ReadVisitor const& r);
  static bool ReadOk(cls_ReadVisitor const& r);
  void Write(cls_WriteVisitor const& w, double angle, bool ok) const;
  static void Register(cls_ClassRegistrar& registrar);
  // "flipRevolveDirection" and, with a pitch, "pitch", "flipPitchDirection"
  // and "moveSketchNormalToPath".
  void AddParams(ftr_Feature& feature) const;
  // Reads those parameters back; flags are rewritten as 0 or 1.
  void ReadParams(prtF_Feature& feature);
};

class prtF_RevolveBase : public prtF_Feature, public prtF_SketchHolder {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  double GetAngle() const { return angle_; }
  void SetAngle(double angle);
  void Print(std::ostream& out) const;

protected:
  prtF_RevolveBase(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool shell);
  prtF_RevolveBase(prtF_RevolveBase const& o);
  explicit prtF_RevolveBase(cls_ReadVisitor const& r);
  // Reads "angle" back; false with "Angle is too small" below 0.0001.
  bool ReadAngle();
  // The section test (solid) or the paths (shell) of the held sketch.
  gml_BaseSketch* CheckedSketch(std::unique_ptr<gml_BaseSketch>& copy);
  // The profile in part coordinates: the face (solid; null with the
  // message set) or the sketch's wires joined (shell; null without one).
  std::unique_ptr<gml_ToolGeometry> Profile(gml_BaseSketch const& sketch);
  // Revolves the profile (part coordinates) about the sketch's centre line
  // by `angle` and unites it; `message` when the revolution fails.
  bool RevolveAndUnite(gml_BaseSketch& sketch, double angle, char const* message, bool check);

  double angle_;
  bool ok_ = true;
  cls_Uid uid_;
};

class prtF_Revolve : public prtF_RevolveBase {
public:
  static unsigned TypeId() { return prtF_TypeId(10); }
  static constexpr int Version = 800;
  prtF_Revolve(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle);
  prtF_Revolve(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool shell);
  prtF_Revolve(prtF_Revolve const& o) = default;
  explicit prtF_Revolve(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Revolve>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
};

class prtF_Revolve1 : public prtF_RevolveBase {
public:
  static unsigned TypeId() { return prtF_TypeId(32); }
  static constexpr int Version = 800;
  prtF_Revolve1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool flipRevolve,
                bool hasPitch, double pitch, bool flipPitch, bool normalToPath);
  prtF_Revolve1(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle, bool shell,
                bool flipRevolve, bool hasPitch, double pitch, bool flipPitch, bool normalToPath);
  prtF_Revolve1(prtF_Revolve1 const& o) = default;
  explicit prtF_Revolve1(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Revolve1>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // How a helical revolution is built: `count` pieces of `piece` degrees
  // handed to the rotational pattern (count 0: one piece of the angle).
  static void Pieces(double angle, bool hasPitch, double pitch, int& count, double& piece);
  prtF_HelicalFields const& Helix() const { return helix_; }

private:
  // Solid or shell: the two public constructors differ only in this.
  struct Form {
    bool shell;
  };
  prtF_Revolve1(Form form, unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double angle,
                bool flipRevolve, bool hasPitch, double pitch, bool flipPitch, bool normalToPath);
  // The helical revolution: pieces swept along a helix about the centre
  // line, repeated by the rotational pattern past a full turn.
  bool HelicalRevolve(gml_BaseSketch& sketch);

  prtF_HelicalFields helix_;
};

void prtF_RevolveMD(cls_ClassRegistrar& registrar);
void prtF_Revolve1MD(cls_ClassRegistrar& registrar);
