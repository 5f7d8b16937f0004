// The dates and lengths of a CSV import: the forms the export and spreadsheets write them in,
// the range the program keeps, and the order of day and month, which is decided once for a
// whole file because a single date such as 05/03/24 cannot tell it. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// How the two numbers before the year of a date with slashes or dots are read.
enum class DateOrder { kUndecided, kMonthFirst, kDayFirst };

// The dates the import keeps: the song file holds no date before 2000, and a two-digit year
// stands for 2000 to 2079 only, so a later date would not come back from a spreadsheet that
// shortened its year.
inline constexpr char kFirstImportDate[] = "01-01-2000";
inline constexpr char kLastImportDate[] = "12-31-2079";
// The longest length the form's time box shows.
inline constexpr int32_t kLongestImportLength = 24 * 3600 - 1;

enum class ValueRead {
  kOk,
  kNotTheForm,  // not a date (length) in any form the import reads
  kOutOfRange,  // a date or length the program does not keep
  kLocalAmPm,   // a clock time followed by a word other than AM or PM
};

// Reads a date as the export writes it (MM-DD-YYYY), year first (YYYY-MM-DD or YYYY/MM/DD), or
// as a spreadsheet writes it with slashes (M/D/YY, M/D/YYYY) or dots (D.M.YY, D.M.YYYY), the
// two numbers before the year taken in `order` (undecided: as a number above 12 shows, else
// month first with slashes and day first with dots). A two-digit year is 2000 to 2079.
// Sets `day` to the day number on kOk.
ValueRead ImportDate(std::string_view text, DateOrder order, int32_t& day);

// Reads a length: hh:mm:ss, or the clock time h:mm:ss AM/PM a spreadsheet makes of a length
// (12 AM is hour 0). Sets `seconds` on kOk; a length of a day or more is kOutOfRange.
ValueRead ImportLength(std::string_view text, int32_t& seconds);

// Gathers what the dates of a file say about the order of day and month: a first number above
// 12 in a date with slashes or dots means day first, a second number above 12 month first.
class DateOrderFinder {
 public:
  // Takes one date text of spreadsheet row `row` (any text: those without slashes or dots
  // say nothing).
  void See(std::string_view text, int64_t row);

  // The order the dates seen so far show (kUndecided while none has shown it).
  DateOrder Shown() const { return shown_; }
  // True once two dates showed opposite orders; Contradiction() names their rows.
  bool Contradicted() const { return !contradiction_.empty(); }
  const std::string& Contradiction() const { return contradiction_; }

  // The order for the whole file once every date was seen: the one shown; day first when the
  // only dates that could be read either way had dots; kUndecided when a date with slashes
  // could, so the user is asked. True from Matters() when the file has dates whose order
  // counts at all.
  DateOrder Final() const;
  bool Matters() const { return slashed_ || dotted_; }
  // The first few dates that could be read either way, as examples for the question.
  const std::vector<std::string>& Examples() const { return examples_; }

 private:
  DateOrder shown_ = DateOrder::kUndecided;
  int64_t shownRow_ = 0;
  std::string shownBy_;
  std::string contradiction_;
  bool slashed_ = false, dotted_ = false, slashedEitherWay_ = false;
  std::vector<std::string> examples_;
};

// "day/month/year" or "month/day/year".
const char* DateOrderName(DateOrder order);

}  // namespace app
