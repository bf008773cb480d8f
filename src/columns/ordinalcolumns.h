#pragma once

// The eight dates of the date columns shown as counts from the storepoint's project start: in calendar
// units (calendar ordinals) or in working units of the activity's calendar (working ordinals). Which
// activities have a value, which show a stand-in text and when the actual mark shows follow the date columns.

#include "columns/datecolumns.h"

// The calendar-ordinal columns sort by the dates themselves, exactly as the date columns do.
bool activity_current_start_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_current_finish_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_actual_start_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_actual_finish_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_early_start_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_early_finish_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_late_start_calendar_ordinal_less(Activity const* a, Activity const* b);
bool activity_late_finish_calendar_ordinal_less(Activity const* a, Activity const* b);

// The working-ordinal columns sort by the working ordinal of the start, or of the finish, each activity on
// its own calendar in the storepoint. Activities without an ordinal (no date, no project start, no working
// time) come after every one that has one.
bool activity_current_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                 Activity const* a, Activity const* b);
bool activity_current_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                  Activity const* a, Activity const* b);
bool activity_actual_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                Activity const* a, Activity const* b);
bool activity_actual_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                 Activity const* a, Activity const* b);
bool activity_early_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                               Activity const* a, Activity const* b);
bool activity_early_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                Activity const* a, Activity const* b);
bool activity_late_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                              Activity const* a, Activity const* b);
bool activity_late_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                               Activity const* a, Activity const* b);

namespace datecolumns {

// Whole calendar units from one instant to another, negative when the second is earlier; empty when either
// is not set, the unit is not one of the seven, or the count does not fit.
boost::optional<std::int32_t> calendarUnits(boost::posix_time::ptime const& from,
                                            boost::posix_time::ptime const& to, schedule::BaseUnit unit);

// The zero-based position of the working unit holding the date (or the next working unit, when the date is
// in non-working time) among the working units of the activity's unit on its calendar, counted from the
// storepoint's project start. Empty when there is no storepoint, project start or date, or when the calendar
// cannot count that far.
boost::optional<std::int32_t> workingOrdinal(std::shared_ptr<Storepoint> const& storepoint,
                                             Activity const* activity, boost::posix_time::ptime const& date);

} // namespace datecolumns

// A cell carries the period from the project start to the date, so copying it hands over the date itself.
template <typename Derived>
class CalendarOrdinalColumn : public EasyDeserializedColumn<schedule::RealBasePeriod, Derived> {
public:
    using Column::apply;

    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Only the period's end counts: it is the date the source cell shows (the last instant for a finish).
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    CalendarOrdinalColumn(std::uint8_t flags, datecolumns::DateField field)
        : EasyDeserializedColumn<schedule::RealBasePeriod, Derived>(flags), m_field(field)
    {
    }
    CalendarOrdinalColumn(CalendarOrdinalColumn const&) = default;
    ~CalendarOrdinalColumn() = default;

private:
    datecolumns::DateField m_field;
};

// A cell carries the working ordinal as a span; a written span is read as a working position from the
// project start in the span's own unit, on the receiving activity's calendar.
template <typename Derived>
class WorkingOrdinalColumn : public EasyDeserializedColumn<schedule::BaseSpan, Derived> {
public:
    using Column::apply;

    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // Group rows show nothing: working ordinals of members on different calendars do not compare.
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    WorkingOrdinalColumn(std::uint8_t flags, datecolumns::DateField field)
        : EasyDeserializedColumn<schedule::BaseSpan, Derived>(flags), m_field(field)
    {
    }
    WorkingOrdinalColumn(WorkingOrdinalColumn const&) = default;
    ~WorkingOrdinalColumn() = default;

private:
    datecolumns::DateField m_field;
};

// The current and actual columns are writable; the early and late ones refuse every value. All have
// variance columns and sort.
class CurrentStartCalendarOrdinalColumn final
    : public CalendarOrdinalColumn<CurrentStartCalendarOrdinalColumn> {
public:
    CurrentStartCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class CurrentFinishCalendarOrdinalColumn final
    : public CalendarOrdinalColumn<CurrentFinishCalendarOrdinalColumn> {
public:
    CurrentFinishCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class ActualStartCalendarOrdinalColumn final
    : public CalendarOrdinalColumn<ActualStartCalendarOrdinalColumn> {
public:
    ActualStartCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class ActualFinishCalendarOrdinalColumn final
    : public CalendarOrdinalColumn<ActualFinishCalendarOrdinalColumn> {
public:
    ActualFinishCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class EarlyStartCalendarOrdinalColumn final : public CalendarOrdinalColumn<EarlyStartCalendarOrdinalColumn> {
public:
    EarlyStartCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class EarlyFinishCalendarOrdinalColumn final
    : public CalendarOrdinalColumn<EarlyFinishCalendarOrdinalColumn> {
public:
    EarlyFinishCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class LateStartCalendarOrdinalColumn final : public CalendarOrdinalColumn<LateStartCalendarOrdinalColumn> {
public:
    LateStartCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class LateFinishCalendarOrdinalColumn final : public CalendarOrdinalColumn<LateFinishCalendarOrdinalColumn> {
public:
    LateFinishCalendarOrdinalColumn();
    char const* defaultLabel() const override;
};

class CurrentStartWorkingOrdinalColumn final : public WorkingOrdinalColumn<CurrentStartWorkingOrdinalColumn> {
public:
    CurrentStartWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class CurrentFinishWorkingOrdinalColumn final
    : public WorkingOrdinalColumn<CurrentFinishWorkingOrdinalColumn> {
public:
    CurrentFinishWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class ActualStartWorkingOrdinalColumn final : public WorkingOrdinalColumn<ActualStartWorkingOrdinalColumn> {
public:
    ActualStartWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class ActualFinishWorkingOrdinalColumn final : public WorkingOrdinalColumn<ActualFinishWorkingOrdinalColumn> {
public:
    ActualFinishWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class EarlyStartWorkingOrdinalColumn final : public WorkingOrdinalColumn<EarlyStartWorkingOrdinalColumn> {
public:
    EarlyStartWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class EarlyFinishWorkingOrdinalColumn final : public WorkingOrdinalColumn<EarlyFinishWorkingOrdinalColumn> {
public:
    EarlyFinishWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class LateStartWorkingOrdinalColumn final : public WorkingOrdinalColumn<LateStartWorkingOrdinalColumn> {
public:
    LateStartWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};

class LateFinishWorkingOrdinalColumn final : public WorkingOrdinalColumn<LateFinishWorkingOrdinalColumn> {
public:
    LateFinishWorkingOrdinalColumn();
    char const* defaultLabel() const override;
};
