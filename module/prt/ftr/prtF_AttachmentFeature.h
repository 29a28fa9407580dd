#pragma once
// The base of the attachment points and lines: features whose wires join
// the part's model marked as attachment geometry, projected onto faces
// that the user picked. They take no attachment geometry out around their
// own regeneration.
#include <memory>
#include <vector>

#include "brp_HitRecord.h"
#include "geu_GeomDescriptor.h"
#include "omu_Varray.h"
#include "prtF_Feature.h"

class prtF_AttachmentFeature : public prtF_Feature {
public:
  bool IsAttachment() const override { return true; }
  bool StripAttachments() override { return true; }
  bool RestoreAttachments() override { return true; }

protected:
  using prtF_Feature::prtF_Feature;

  // One descriptor per pick (null for a pick that names no face of the
  // list's geometry) and the faces found, appended; the instances the faces
  // belong to become parents (on an assembly, the feature that made the
  // part's geometry).
  void DescribePickedFaces(ftr_FeatureList& list, omu_Varray<brp_HitRecord const*> const& picks,
                           std::vector<std::unique_ptr<geu_FaceDescriptor>>& descriptors,
                           cow_List<gml_InstanceGC>& faces);
  // Removes from the part the edges of this kind of attachment geometry
  // (gml_AttachmentKind) that this feature made.
  void RemoveOwnAttachments(int kind);
};
