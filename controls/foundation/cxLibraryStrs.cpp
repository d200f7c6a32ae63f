/*
 * Defines the date words of the control library, each as a pair of its own identifier and an
 * English text: days relative to today, weekdays from Sunday on, ordinals from first to seventh,
 * and the short forms bom, eom and now. The identifier strings repeat the constant names. Weekdays
 * are capitalised and the other texts are in lower case.
 */
#include "cxLibraryStrs.h"

const TResStringRec cxSDateToday{"cxSDateToday", "today"};
const TResStringRec cxSDateYesterday{"cxSDateYesterday", "yesterday"};
const TResStringRec cxSDateTomorrow{"cxSDateTomorrow", "tomorrow"};
const TResStringRec cxSDateSunday{"cxSDateSunday", "Sunday"};
const TResStringRec cxSDateMonday{"cxSDateMonday", "Monday"};
const TResStringRec cxSDateTuesday{"cxSDateTuesday", "Tuesday"};
const TResStringRec cxSDateWednesday{"cxSDateWednesday", "Wednesday"};
const TResStringRec cxSDateThursday{"cxSDateThursday", "Thursday"};
const TResStringRec cxSDateFriday{"cxSDateFriday", "Friday"};
const TResStringRec cxSDateSaturday{"cxSDateSaturday", "Saturday"};
const TResStringRec cxSDateFirst{"cxSDateFirst", "first"};
const TResStringRec cxSDateSecond{"cxSDateSecond", "second"};
const TResStringRec cxSDateThird{"cxSDateThird", "third"};
const TResStringRec cxSDateFourth{"cxSDateFourth", "fourth"};
const TResStringRec cxSDateFifth{"cxSDateFifth", "fifth"};
const TResStringRec cxSDateSixth{"cxSDateSixth", "sixth"};
const TResStringRec cxSDateSeventh{"cxSDateSeventh", "seventh"};
const TResStringRec cxSDateBOM{"cxSDateBOM", "bom"};
const TResStringRec cxSDateEOM{"cxSDateEOM", "eom"};
const TResStringRec cxSDateNow{"cxSDateNow", "now"};
