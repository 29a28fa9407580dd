#pragma once

// How journal text addresses geometry.
enum sesC_GeometryJournalEnm { sesC_COORDINATE = 0, sesC_INDEX = 1, sesC_MASK = 2 };

// The session's journal options (omi_Singleton<sesC_JournalOptions>).
class sesC_JournalOptions {
public:
  sesC_GeometryJournalEnm GetReplayGeometry() const { return replayGeometry_; }
  void SetReplayGeometry(sesC_GeometryJournalEnm mode) { replayGeometry_ = mode; }
private:
  sesC_GeometryJournalEnm replayGeometry_ = sesC_MASK;
};
