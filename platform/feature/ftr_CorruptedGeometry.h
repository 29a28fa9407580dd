#pragma once
// Whether the geometry a feature list shows is corrupted: the model under
// an id (1000 the owner itself) is not a good body, or has body status 0,
// unless it is marked to ignore that. The second form asks every id shown.
class ftr_FeatureList;

bool ftr_HasCorruptedGeometry(ftr_FeatureList const& list, int id);
bool ftr_HasCorruptedGeometry(ftr_FeatureList const& list);
