// The dates and lengths of a CSV import, and the order of day and month of a whole file (see
// csv_import_values.h).
#include "app/core/csv_import_values.h"

#include <algorithm>
#include <initializer_list>

#include "app/core/date_texts.h"
#include "app/core/number_format.h"
#include "utils/date_time.h"

namespace app {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Setting bit 0x20 on both sides folds ASCII letters to lower case; it is used only against "AM"
// and "PM".
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// Splits `s` at `separator` into numbers of digits only, each part `minDigits`..`maxDigits`
// long; false when `s` is not so made. `digits` receives each part's length.
bool NumberParts(std::string_view s, char separator, std::initializer_list<size_t> minDigits,
                 std::initializer_list<size_t> maxDigits, int* parts, size_t* digits = nullptr) {
  // The two bound lists are walked in step, one pair per part; each part but the last ends at the
  // next separator, and the last runs to the end of the text.
  auto lo = minDigits.begin(), hi = maxDigits.begin();
  for (size_t i = 0; i < minDigits.size(); ++i, ++lo, ++hi) {
    const size_t end = i + 1 < minDigits.size() ? s.find(separator) : s.size();
    // E.g. "5/3" read as three parts fails when the second part finds no separator.
    if (end == std::string_view::npos || end < *lo || end > *hi) return false;
    int v = 0;
    for (size_t k = 0; k < end; ++k) {
      if (!IsDigit(s[k])) return false;
      v = v * 10 + (s[k] - '0');
    }
    parts[i] = v;
    if (digits) digits[i] = end;
    s.remove_prefix(std::min(s.size(), end + 1));
  }
  return true;
}

bool IsCalendarDay(int month, int day, int year) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February's 29 in the table drops to 28 outside leap years; 2000 is a leap year by the 400
  // rule.
  return day <= (month == 2 && !leap ? 28 : kLength[month - 1]);
}

// A date as its text lays it out: the form, and its three numbers in the order written.
struct DateShape {
  enum Form { kNone, kMonthDayYear, kYearMonthDay, kSlashed, kDotted } form = kNone;
  int first = 0, second = 0, year = 0;
};

DateShape ShapeOf(std::string_view s) {
  DateShape shape;
  int p[3] = {};
  size_t digits[3] = {};
  // The export's form and the year-first forms fix the order of day and month; only slashed and
  // dotted dates leave it open.
  if (NumberParts(s, '-', {2, 2, 4}, {2, 2, 4}, p)) {
    shape = {DateShape::kMonthDayYear, p[0], p[1], p[2]};
  } else if (NumberParts(s, '-', {4, 2, 2}, {4, 2, 2}, p) ||
             NumberParts(s, '/', {4, 1, 1}, {4, 2, 2}, p)) {
    // first holds the month for every form, so ImportDate only has to swap for day first.
    shape = {DateShape::kYearMonthDay, p[1], p[2], p[0]};
  } else {
    for (const auto& [separator, form] :
         {std::pair{'/', DateShape::kSlashed}, std::pair{'.', DateShape::kDotted}}) {
      // Three-digit years are refused and four-digit ones kept as written; e.g. "13.5.24" gives
      // kDotted, 13, 5 and the widened 24.
      if (NumberParts(s, separator, {1, 1, 2}, {2, 2, 4}, p, digits) && digits[2] != 3) {
        // Only a two-digit year is widened: "0005" is the year 5, not 2005.
        shape = {form, p[0], p[1], digits[2] == 2 ? utils::WidenYear(p[2]) : p[2]};
        break;
      }
    }
  }
  return shape;
}

// The order a slashed or dotted date shows by itself: a number above 12 can only be the day.
DateOrder OrderShown(const DateShape& shape) {
  // E.g. 13/05/24 is day first and 05/13/24 month first; 05/03/24 and 13/14/24 stay undecided.
  if (shape.first > 12 && shape.second <= 12) return DateOrder::kDayFirst;
  if (shape.second > 12 && shape.first <= 12) return DateOrder::kMonthFirst;
  return DateOrder::kUndecided;
}

std::string Two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

}  // namespace

ValueRead ImportDate(std::string_view text, DateOrder order, int32_t& day) {
  const DateShape shape = ShapeOf(text);
  int month = shape.first, dayOfMonth = shape.second;
  switch (shape.form) {
    case DateShape::kNone: return ValueRead::kNotTheForm;
    case DateShape::kMonthDayYear:
    case DateShape::kYearMonthDay: break;
    case DateShape::kSlashed:
    case DateShape::kDotted: {
      // A given order wins, then the date's own numbers, then the form's default: dots day first,
      // slashes month first.
      if (order == DateOrder::kUndecided) order = OrderShown(shape);
      if (order == DateOrder::kUndecided) {
        order = shape.form == DateShape::kDotted ? DateOrder::kDayFirst : DateOrder::kMonthFirst;
      }
      // E.g. "13.05.24" gives month 5, day 13.
      if (order == DateOrder::kDayFirst) std::swap(month, dayOfMonth);
      break;
    }
  }
  // The year is checked first, so "02/30/2099" is kOutOfRange, not kNotTheForm.
  if (shape.year < 2000 || shape.year > 2079) return ValueRead::kOutOfRange;
  if (!IsCalendarDay(month, dayOfMonth, shape.year)) return ValueRead::kNotTheForm;
  // Every form is rebuilt as MM-DD-YYYY, the text DateToDays is given.
  day = DateToDays(Two(month) + "-" + Two(dayOfMonth) + "-" + std::to_string(shape.year));
  return ValueRead::kOk;
}

ValueRead ImportLength(std::string_view s, int32_t& seconds) {
  int hourShift = -1;  // -1: no AM/PM
  // The size test keeps a bare "AM" or "PM" whole; the suffix matches in either case and one space
  // before it is dropped, so "1:05:00 pm" and "1:05:00PM" both read.
  if (s.size() > 2) {
    const std::string_view tail = s.substr(s.size() - 2);
    if (EqualsNoCase(tail, "AM") || EqualsNoCase(tail, "PM")) {
      hourShift = EqualsNoCase(tail, "PM") ? 12 : 0;
      s.remove_suffix(2);
      if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    }
  }
  int p[3] = {};
  // Only without that suffix: a clock time with one- or two-digit hours, then a space and a
  // non-digit, is kLocalAmPm, not kNotTheForm.
  if (hourShift < 0) {
    // A clock time followed by another word: a spreadsheet's AM or PM in another language.
    if (const size_t space = s.find(' ');
        space != std::string_view::npos &&
        NumberParts(s.substr(0, space), ':', {1, 2, 2}, {2, 2, 2}, p) && space + 1 < s.size() &&
        !IsDigit(s[space + 1])) {
      return ValueRead::kLocalAmPm;
    }
  }
  // Hours take one to six digits; minutes and seconds take exactly two.
  if (!NumberParts(s, ':', {1, 2, 2}, {6, 2, 2}, p) || p[1] > 59 || p[2] > 59) {
    return ValueRead::kNotTheForm;
  }
  // int64_t, because six-digit hours times 3600 pass the int32_t range.
  int64_t hours = p[0];
  if (hourShift >= 0) {
    if (hours < 1 || hours > 12) return ValueRead::kNotTheForm;
    // E.g. 12:30:00 AM is 1800 seconds and 1:00:00 PM is hour 13.
    hours = hours % 12 + hourShift;
  }
  const int64_t total = hours * 3600 + p[1] * 60 + p[2];
  // "24:00:00" gives 86400, one past the limit.
  if (total > kLongestImportLength) return ValueRead::kOutOfRange;
  seconds = static_cast<int32_t>(total);
  return ValueRead::kOk;
}

void DateOrderFinder::See(std::string_view text, int64_t row) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const DateShape shape = ShapeOf(text);
  if (shape.form != DateShape::kSlashed && shape.form != DateShape::kDotted) return;
  (shape.form == DateShape::kSlashed ? slashed_ : dotted_) = true;
  const DateOrder order = OrderShown(shape);
  // Such a date adds at most three distinct examples of either form, but only a slashed one makes
  // Final() undecided.
  if (order == DateOrder::kUndecided) {
    constexpr size_t kExamples = 3;
    if (shape.form == DateShape::kSlashed) slashedEitherWay_ = true;
    if (examples_.size() < kExamples &&
        std::find(examples_.begin(), examples_.end(), text) == examples_.end()) {
      examples_.emplace_back(text);
    }
    return;
  }
  // The first date that shows an order fixes shown_, its row and its text; the contradiction is
  // written once, naming that date and the first one that disagrees.
  if (shown_ == DateOrder::kUndecided) {
    shown_ = order;
    shownRow_ = row;
    shownBy_ = text;
  } else if (order != shown_ && contradiction_.empty()) {
    auto which = [](DateOrder o) { return o == DateOrder::kDayFirst ? "day" : "month"; };
    contradiction_ = "row " + GroupThousands(shownRow_) + " has " + shownBy_ + " (" +
                     which(shown_) + " first), row " + GroupThousands(row) + " has " +
                     std::string(text) + " (" + which(order) + " first)";
  }
}

// E.g. only "05.03.24"-like dates give kDayFirst, one "05/03/24" gives kUndecided, and no such
// dates give kMonthFirst, with Matters() false.
DateOrder DateOrderFinder::Final() const {
  if (shown_ != DateOrder::kUndecided) return shown_;
  if (slashedEitherWay_) return DateOrder::kUndecided;
  return dotted_ ? DateOrder::kDayFirst : DateOrder::kMonthFirst;
}

// kUndecided reads as month/day/year too.
const char* DateOrderName(DateOrder order) {
  return order == DateOrder::kDayFirst ? "day/month/year" : "month/day/year";
}

}  // namespace app
