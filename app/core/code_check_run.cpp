// The code check's pass over key 4. In ISRC order the songs sharing a code form one run of equal
// keys, so a song shares its code when it equals the song before or the song after it: a song is
// settled (counted and, when at fault, printed) once the song after it has been read, or at the
// end of the walk. Equality is the key's own (recman's collation), so the run is whole whatever
// order its songs were added in.
#include "app/core/code_check_run.h"

#include <cstring>

#include "app/core/isrc_validity.h"
#include "app/core/number_format.h"
#include "app/core/report_run.h"
#include "recman/collation.h"
#include "recman/recman_ops.h"

namespace app {
namespace {

constexpr ColumnHead kHeads[] = {
    {0.5f, 0.9f, 0, "Artist"},  {0.8f, 1.0f, 0, "Album"}, {3.1f, 0.9f, 0, "Song"},
    {5.7f, 0.9f, 0, "Problem"}, {8.0f, 0.95f, 2, "ISRC"},
};

constexpr ReportFont kSummaryFont{10, 0x000000, "Times New Roman"};

// Equal codes as the song file's ISRC key compares them: the 12 stored bytes folded by the
// key's collation (letter case and accents: "A", "a" and an A with diaeresis weigh alike).
bool SameCode(const SongRecord& a, const SongRecord& b) {
  for (size_t i = field::isrc.offset; i < field::isrc.offset + field::isrc.size; ++i)
    if (rm::FoldByte(a.bytes[i]) != rm::FoldByte(b.bytes[i])) return false;
  return true;
}

std::string Counted(int64_t n, const char* one, const char* many) {
  return GroupThousands(n) + " " + (n == 1 ? one : many);
}

class CodeCheckPass : public ReportPass {
 public:
  explicit CodeCheckPass(ReportHost& host) : host_(host) {}

  void Heading(ReportDocument& doc) override {
    PrintPageFrame(host_, doc, host_.RecordLabel(), kCodeCheckTitle, kHeads, std::size(kHeads));
  }

  bool Take(ReportDocument& doc, const SongRecord& record) override {
    const IsrcValidity validity = CheckIsrc(std::string_view(
        reinterpret_cast<const char*>(record.bytes + field::isrc.offset), field::isrc.size));
    const bool sharesWithPrevious =
        havePrevious_ && validity != IsrcValidity::kBlank && SameCode(previous_, record);
    if (havePrevious_) Settle(doc, previousSharedBefore_ || sharesWithPrevious);
    if (sharesWithPrevious && !previousSharedBefore_) ++counts_.sharedCodes;
    previous_ = record;
    previousValidity_ = validity;
    previousSharedBefore_ = sharesWithPrevious;
    havePrevious_ = true;
    return true;
  }

  void Finish(ReportDocument& doc) override {
    if (havePrevious_) Settle(doc, previousSharedBefore_);
    const bool clean = counts_.malformed + counts_.badPrefix + counts_.shared == 0;
    doc.Font(kSummaryFont.size, kSummaryFont.colour, kSummaryFont.face);
    if (clean) {
      doc.Text(0.5f, y_, 0, "No problems found");
      y_ = AdvanceLine(doc, y_, *this);
      doc.Font(kSummaryFont.size, kSummaryFont.colour, kSummaryFont.face);
    }
    FitText(doc, kSummaryFont, {0.5f, y_, 0, 0.5f, 8.0f}, CodeCheckSummary(counts_));
  }

 private:
  // Counts the previous song and prints it when it is at fault.
  void Settle(ReportDocument& doc, bool shared) {
    ++counts_.songs;
    std::string problem;
    switch (previousValidity_) {
      case IsrcValidity::kValid: break;
      case IsrcValidity::kBlank: ++counts_.blank; break;
      case IsrcValidity::kMalformed:
        ++counts_.malformed;
        problem = "Malformed";
        break;
      case IsrcValidity::kBadPrefix:
        ++counts_.badPrefix;
        problem = "Unknown prefix";
        break;
    }
    if (shared) {
      ++counts_.shared;
      problem += problem.empty() ? "Shared code" : ", shared";
    }
    if (problem.empty()) return;
    // A malformed code is shown as stored; the others in the reports' dashed form.
    std::string code = ReadFixed(previous_, field::isrc);
    if (previousValidity_ == IsrcValidity::kMalformed)
      code.erase(code.find_last_not_of(' ') + 1);
    else
      code = IsrcWithDashes(previous_);
    PrintSongNames(doc, y_, previous_);
    FitText(doc, kSongFont, {5.7f, y_, 0, 5.7f, IsrcLeftEdge(code) - kColumnGap}, problem);
    PrintLineEnd(doc, y_, code);
    y_ = AdvanceLine(doc, y_, *this);
  }

  ReportHost& host_;
  CodeCheckCounts counts_;
  float y_ = kFirstLineY;
  SongRecord previous_{};
  IsrcValidity previousValidity_ = IsrcValidity::kBlank;
  bool previousSharedBefore_ = false;
  bool havePrevious_ = false;
};

}  // namespace

std::string CodeCheckSummary(const CodeCheckCounts& c) {
  return Counted(c.songs, "song", "songs") + " checked: " + GroupThousands(c.malformed) +
         " malformed, " + GroupThousands(c.badPrefix) + " with an unknown country prefix, " +
         GroupThousands(c.shared) + " sharing " + Counted(c.sharedCodes, "code", "codes") + "; " +
         GroupThousands(c.blank) + " without a code yet";
}

void CheckCodes(ReportHost& host) {
  int32_t count = 0;
  if (!OpenReportFile(host, count)) return;
  CodeCheckPass pass(host);
  RunReportWalk(host, count, {rm::kGetFirst, "", 4}, host.Now().date, pass);
}

}  // namespace app
