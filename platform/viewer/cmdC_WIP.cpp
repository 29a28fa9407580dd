#include "cmdC_WIP.h"

#include <unistd.h>

#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
bool IsTerminal(std::FILE* f) { return f && isatty(fileno(f)); }
thread_local wip_HeldRecords* held = nullptr;
}  // namespace

wip_HeldRecords::wip_HeldRecords() : outer_(held) { held = this; }
wip_HeldRecords::~wip_HeldRecords() { held = outer_; }
wip_HeldRecords* wip_HeldRecords::OfThisThread() { return held; }

void wip_WipReporter::EndProgressLine() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  progressShown_ = false;
}

void wip_WipReporter::Print(char const* text) {
  if (!echo_) return;
  EndProgressLine();
  std::fputs(text, out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void wip_WipReporter::PrintError(char const* text) {
  if (!echo_) return;
  EndProgressLine();
  std::fflush(out_);
  std::fputs(text, err_);
  std::fputc('\n', err_);
  std::fflush(err_);
}

void wip_WipReporter::Progress(char const* text) {
  if (!echo_ || !IsTerminal(out_)) return;
  if (!*text) {
    EndProgressLine();
    return;
  }
  std::fputs("\r\033[K", out_);
  std::fputs(text, out_);
  std::fflush(out_);
  progressShown_ = true;
}

wip_WIPBase::wip_WIPBase() : reporter_(stdout, stderr) {}

void wip_WIPBase::Post(wip_Record record) {
  if (held) {
    held->Records().push_back(std::move(record));
    return;
  }
  Show(record);
  if (records_.size() >= 2 * RecordCap) records_.erase(records_.begin(), records_.end() - RecordCap);
  records_.push_back(std::move(record));
}

void wip_WIPBase::Replay(std::vector<wip_Record> const& records) {
  for (wip_Record const& r : records) Post(r);
}

void wip_WIPBase::Show(wip_Record const& r) {
  switch (r.kind) {
    case wip_Record::MILESTONE:
      if (r.step < 0 && r.count < 0) {
        reporter_.Progress(r.text.Text());
      } else {
        cow_String line(r.text);
        line << " (" << r.step << " of " << r.count;
        if (!r.unit.IsEmpty()) line << " " << r.unit;
        line << ")";
        reporter_.Progress(line.Text());
      }
      break;
    case wip_Record::VERBOSE:
    case wip_Record::DISPLAY:
    case wip_Record::PRINT:
      reporter_.Print(r.text.Text());
      break;
    case wip_Record::WARNING:
    case wip_Record::ERROR:
      reporter_.PrintError(r.text.Text());
      break;
    case wip_Record::PROCESS_START:
      if (!r.text.IsEmpty()) reporter_.Progress(r.text.Text());
      break;
    case wip_Record::PROCESS_COMPLETE:
      reporter_.Progress("");
      break;
  }
}

void wip_WIPBase::Verbose(atr_String const& message) { Post(wip_Record(wip_Record::VERBOSE, cow_String(message))); }

void wip_WIPBase::Display(atr_String const& message) { Post(wip_Record(wip_Record::DISPLAY, cow_String(message))); }

void wip_WIPBase::Print(atr_String const& message) { Post(wip_Record(wip_Record::PRINT, cow_String(message))); }

bool wip_WIPBase::Interrupted() {
  if (held) return requested_;
  ++checks_;
  if (scheduledAt_ != 0 && checks_ >= scheduledAt_) {
    scheduledAt_ = 0;
    requested_ = true;
  }
  return requested_;
}

void wip_WIPBase::CheckInterrupt() {
  if (Interrupted()) NEX_THROW(uti_InterruptedException(2));
}

void wip_WIPBase::ScheduleInterrupt(int nthCheck) {
  requested_ = false;
  scheduledAt_ = nthCheck > 0 ? checks_ + nthCheck : 0;
}

void wip_WIPBase::ClearInterrupt() {
  requested_ = false;
  scheduledAt_ = 0;
}

std::vector<cow_String> wip_WIPBase::Texts(wip_Record::Kind kind) const {
  std::vector<cow_String> out;
  for (wip_Record const& r : records_)
    if (r.kind == kind) out.push_back(r.text);
  return out;
}

void cmdC_WIP::Milestone(atr_String const& text) { Post(wip_Record(wip_Record::MILESTONE, cow_String(text))); }

void cmdC_WIP::Milestone(atr_String const& text, atr_String const& unit, int step, int count) {
  wip_Record r(wip_Record::MILESTONE, cow_String(text));
  r.unit = cow_String(unit);
  r.step = step;
  r.count = count;
  Post(std::move(r));
}

void cmdC_WIP::Warning(atr_String const& message) { Post(wip_Record(wip_Record::WARNING, cow_String(message))); }

void cmdC_WIP::Error(atr_String const& message, wip_errorLevelEnm level) {
  wip_Record r(wip_Record::ERROR, cow_String(message));
  r.level = level;
  Post(std::move(r));
}

void cmdC_WIP::ProcessStart(atr_String const& text) {
  inProcess_ = true;
  Post(wip_Record(wip_Record::PROCESS_START, cow_String(text)));
}

void cmdC_WIP::ProcessComplete() {
  inProcess_ = false;
  Post(wip_Record(wip_Record::PROCESS_COMPLETE, cow_String()));
}
