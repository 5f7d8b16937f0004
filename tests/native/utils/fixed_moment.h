// The moment the date and time tests treat as "today" and "now": Monday 07-04-2005, 13:45:30.
#pragma once

#include "utils/date_time.h"

inline const utils::Moment kNow{{7, 4, 2005}, {13, 45, 30}};
