#include "cmdC_WIP.h"

#include <unistd.h>

#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
bool IsTerminal(std::FILE* f) { return f && isatty(fileno(f)); }
}  // namespace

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

void wip_WIPBase::Verbose(atr_String const& message) {
  Record(wip_Record(wip_Record::VERBOSE, cow_String(message)));
  reporter_.Print(message.Text());
}

void wip_WIPBase::Display(atr_String const& message) {
  Record(wip_Record(wip_Record::DISPLAY, cow_String(message)));
  reporter_.Print(message.Text());
}

void wip_WIPBase::Print(atr_String const& message) {
  Record(wip_Record(wip_Record::PRINT, cow_String(message)));
  reporter_.Print(message.Text());
}

bool wip_WIPBase::Interrupted() {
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

void cmdC_WIP::Milestone(atr_String const& text) {
  Record(wip_Record(wip_Record::MILESTONE, cow_String(text)));
  reporter_.Progress(text.Text());
}

void cmdC_WIP::Milestone(atr_String const& text, atr_String const& unit, int step, int count) {
  wip_Record r(wip_Record::MILESTONE, cow_String(text));
  r.unit = cow_String(unit);
  r.step = step;
  r.count = count;
  Record(r);
  cow_String line(text);
  line << " (" << step << " of " << count;
  if (!unit.IsEmpty()) line << " " << unit;
  line << ")";
  reporter_.Progress(line.Text());
}

void cmdC_WIP::Warning(atr_String const& message) {
  Record(wip_Record(wip_Record::WARNING, cow_String(message)));
  reporter_.PrintError(message.Text());
}

void cmdC_WIP::Error(atr_String const& message, wip_errorLevelEnm level) {
  wip_Record r(wip_Record::ERROR, cow_String(message));
  r.level = level;
  Record(r);
  reporter_.PrintError(message.Text());
}

void cmdC_WIP::ProcessStart(atr_String const& text) {
  inProcess_ = true;
  Record(wip_Record(wip_Record::PROCESS_START, cow_String(text)));
  if (!text.IsEmpty()) reporter_.Progress(text.Text());
}

void cmdC_WIP::ProcessComplete() {
  inProcess_ = false;
  Record(wip_Record(wip_Record::PROCESS_COMPLETE, cow_String()));
  reporter_.Progress("");
}
