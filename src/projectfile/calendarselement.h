#pragma once

// The calendars element of a storepoint, and of the clipboard's bundle: each calendar with its non-work
// rules. The writer writes the current form; the reader also takes the form of files from "0.25" to before
// "0.53", translating its rule kinds into today's.

#include <memory>
#include <string>
#include <vector>

class ActivityManager;
class QuorvalVersion;
class XmlWriter;

namespace schedule {
class Calendar;
}

namespace tinyxml2 {
class XMLElement;
}

using CalendarList = std::vector<std::shared_ptr<schedule::Calendar>>;

// Writes a `calendars` element: one `calendar` per calendar in list order, carrying default="true" when its
// name equals defaultName byte for byte, with one `non_work` per rule in the calendar's rule order. A rule
// of a kind the file has no word for is left out with a logged error.
void writeCalendars(XmlWriter& out, CalendarList const& calendars, std::string const& defaultName);
// The same appended to the parent.
bool constructCalendars(tinyxml2::XMLElement* parent, CalendarList const& calendars,
                        std::string const& defaultName);
// The manager's calendars under the empty default name: a storepoint names its default calendar in an
// attribute of its own.
bool constructCalendars(tinyxml2::XMLElement* parent, ActivityManager const& manager);

// Reads the parent's calendars element and appends one new calendar per `calendar` element, in file order.
// The default output takes the last calendar that carries a `default` attribute, whatever its value; when
// none does and the output is still empty, it takes the first calendar read, or schedule::BlankCalendar
// when there is none, so that callers never see a missing default.
// False, with the error "<calendars> not loaded", for versions below "0.25". A missing calendar name or
// rule type, or a number, flag or date-time that does not convert, is logged and raises an exception
// (std::runtime_error, boost::bad_lexical_cast, or std::out_of_range for an impossible date); calendars
// appended before it stay in the list.
bool loadCalendars(tinyxml2::XMLElement const* parent, QuorvalVersion const& version, CalendarList& calendars,
                   std::shared_ptr<schedule::Calendar>& defaultCalendar);

// The storepoint's form: adds the calendars read to the manager in file order. The `default` marks are not
// used (the storepoint names its default calendar itself, see setDefaultCalendarByName), but a manager left
// without a default calendar gets its first calendar, or schedule::BlankCalendar when it has none.
bool loadCalendars(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ActivityManager& manager);

// Makes the first of the manager's calendars with exactly that name its default calendar. A name that
// matches none is logged and leaves the default as it was, or, when the manager has none, its first
// calendar, or schedule::BlankCalendar when it has no calendars.
void setDefaultCalendarByName(ActivityManager& manager, std::string const& name);
