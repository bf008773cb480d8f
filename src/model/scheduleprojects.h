#pragma once

// One schedule may bring several projects together (an import of a file that holds several). Each project
// keeps its own data date in this code-value field (a date) of the value of an activity code that marks the
// project's activities: their remaining work starts no earlier than that date (nor than the schedule's), and
// their late dates come from the project's own early finish rather than the whole schedule's. Activities
// that carry no such value are scheduled as one project from the schedule's data date.
extern char const* const kProjectDataDateField;
