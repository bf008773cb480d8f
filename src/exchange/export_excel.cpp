/*
 * Builds a workbook with a sheet of activities and a sheet of relationships. prepare() obtains the
 * file name, run() checks it, and writeExcel() reserves a temporary file, creates the book and its
 * formats, has writeStorepoint() fill both sheets, then saves and commits. Each activity cell
 * comes from a Column as a typed value, and excel_column_visitor chooses by that type how to write
 * it. The bool results pass upward: false means a refused write and ends the export, while a value
 * with nothing to show counts as success.
 */
#include "exchange/export_excel.h"

#include <cstdio>

#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>
#include <wx/filename.h>

#include "columns/attributecolumns.h"
#include "columns/codecolumns.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/logiccolumns.h"
#include "columns/ordinalcolumns.h"
#include "columns/progresscolumns.h"
#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "exchange/exportfile.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportproblems.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace qvlexp {

namespace {

// With the longer ending, " relationships" at 14 characters, 17 make 31, the most Excel allows for
// a sheet name.
std::size_t const kBaseNameLength = 17;

std::string excelUtf8(wxString const& text)
{
    return text.utf8_string();
}

} // namespace

// ---- Cells

bool excel_column_visitor::operator()(boost::uuids::uuid const& value) const
{
    // A nil id leaves the cell blank and still returns true, since false would stop the whole
    // export.
    return value.is_nil() || sheet.writeText(row, column, boost::uuids::to_string(value));
}

bool excel_column_visitor::operator()(wxString const& value) const
{
    return sheet.writeText(row, column, excelUtf8(value));
}

bool excel_column_visitor::operator()(ConstraintType) const
{
    return sheet.writeText(row, column, excelUtf8(cell.text));
}

bool excel_column_visitor::operator()(std::shared_ptr<Storepoint> const& value) const
{
    // A null pointer is a blank cell, not an error; the test must come first, as the name is read
    // through the pointer.
    return !value || sheet.writeText(row, column, excelUtf8(value->name()));
}

bool excel_column_visitor::operator()(schedule::BaseSpan const& value) const
{
    // Only the count is written, as a number the sheet can calculate with. The unit does not
    // appear in the cell, so 5 days and 5 weeks both show 5.
    return sheet.writeNumber(row, column, value.count);
}

bool excel_column_visitor::operator()(schedule::RealBasePeriod const& value) const
{
    return sheet.writeNumber(row, column, value.count);
}

bool excel_column_visitor::operator()(boost::posix_time::ptime const& value) const
{
    // An unset or infinite time has no calendar day to take apart, so the cell stays blank.
    if (value.is_special())
        return true;
    boost::gregorian::date const day = value.date();
    return sheet.writeNumber(row, column,
                             qvlexch::XlsxBook::datePack(day.year(), day.month(), day.day(), 0, 0, 0, 0),
                             formats.date);
}

bool excel_column_visitor::operator()(Activity::Type) const
{
    return sheet.writeText(row, column, excelUtf8(cell.text));
}

bool excel_column_visitor::operator()(percent_t value) const
{
    return sheet.writeNumber(row, column, value.value(), formats.percent);
}

bool excel_column_visitor::operator()(currency_t value) const
{
    // The stored value counts thousandths, so 12345 becomes 12.345; the cast to double comes
    // before the division to keep the fraction.
    return sheet.writeNumber(row, column, static_cast<double>(value.value()) / 1000.0, formats.currency);
}

bool excel_column_visitor::operator()(std::shared_ptr<schedule::Calendar> const& value) const
{
    return !value || sheet.writeText(row, column, value->name());
}

bool excel_column_visitor::operator()(std::shared_ptr<CostAccount> const& value) const
{
    return !value || sheet.writeText(row, column, excelUtf8(value->getName()));
}

bool excel_column_visitor::operator()(double value) const
{
    return sheet.writeNumber(row, column, value);
}

bool excel_column_visitor::operator()(std::vector<Relationship> const& value) const
{
    // The relationships are tested only for emptiness; what is written is the list as the column
    // put it into text.
    return value.empty() || sheet.writeText(row, column, excelUtf8(cell.text));
}

bool excel_column_visitor::operator()(bool value) const
{
    return sheet.writeBoolean(row, column, value);
}

// ---- Sheets

wxString excelSheetBaseName(wxString const& storepointName)
{
    // A slash is not allowed in an Excel sheet name, so it goes first, whatever the length. Each
    // later step runs only if the name is still longer than 17: "North Tower Extension Phase" has
    // 27 characters, 24 without spaces and 16 as "NrthTwrExtnsnPhs", so its end is not cut.
    wxString base = storepointName;
    base.Replace("/", "-");
    if (base.length() > kBaseNameLength)
        base.Replace(" ", "");
    if (base.length() > kBaseNameLength) {
        // The length is not tested between the vowels, so all five go once this step starts.
        for (char const* vowel : {"a", "e", "i", "o", "u"})
            base.Replace(vowel, "");
    }
    if (base.length() > kBaseNameLength)
        base.Truncate(kBaseNameLength);
    return base;
}

// Fills the activities sheet first, since the formulas of the relationships sheet refer to its
// name and to the range defined at its end. A false return can come halfway, with the sheets
// partly filled.
bool writeStorepoint(qvlexch::XlsxBook& book, ExcelFormats const& formats,
                     std::shared_ptr<Storepoint> const& storepoint,
                     std::vector<std::shared_ptr<Column>> const& columns,
                     std::shared_ptr<LayoutData> const& layout)
{
    std::string const base = excelUtf8(excelSheetBaseName(storepoint->name()));
    qvlexch::XlsxBook::Sheet* const activities = book.addSheet(qvlexch::validSheetName(base + " activities"));
    if (!activities)
        return false;
    int const columnCount = static_cast<int>(columns.size());
    for (int i = 0; i < columnCount; ++i) {
        if (!activities->writeText(0, i, columns[static_cast<std::size_t>(i)]->defaultLabel()))
            return false;
    }
    ActivityManager const& manager = *storepoint->activityManager();
    std::vector<Activity const*> const sorted = qvlexch::activitiesInIdOrder(manager);
    int row = 0;
    // Row 0 holds the headers, so the counter goes up before each activity is written and ends at
    // the last used row. With no activities it stays 0, and the range defined below still takes
    // row 1, so that it does not end above its start.
    for (Activity const* activity : sorted) {
        ++row;
        for (int i = 0; i < columnCount; ++i) {
            Column const& column = *columns[static_cast<std::size_t>(i)];
            CellData const cell = column.getCell(activity, storepoint, layout);
            // The visitor does not tell the book which activity a cell belongs to. If the list of
            // cut texts has grown during the write, this cell was shortened, and the entry at the
            // back gets the column and the activity for the user's notice.
            std::size_t const cutBefore = book.cutTexts().size();
            if (cell.value &&
                !std::visit(excel_column_visitor{cell, book, *activities, formats, row, i}, *cell.value))
                return false;
            if (book.cutTexts().size() != cutBefore)
                book.cutTexts().back().what =
                    std::string(column.defaultLabel()) + " of activity " + excelUtf8(activity->getId());
        }
    }
    // The lookups need the IDs in the range's first column and the descriptions in its second.
    if (!book.defineName(qvlexch::quotedSheetName(activities->name()) + "!Activities", *activities, 1,
                         std::max(row, 1), 0, std::max(columnCount - 1, 1)))
        return false;

    qvlexch::XlsxBook::Sheet* const relationships =
        book.addSheet(qvlexch::validSheetName(base + " relationships"));
    if (!relationships)
        return false;
    static char const* const headers[] = {
        "Predecessor", "Predecessor Description", "Successor", "Successor Description", "Type", "Lag",
        "Driving"};
    // The 7 must match the headers above, as must the last column index, 6, of the range defined
    // at the end.
    for (int i = 0; i < 7; ++i) {
        if (!relationships->writeText(0, i, headers[i]))
            return false;
    }
    std::string const activitiesSheet = qvlexch::quotedSheetName(activities->name());
    // Rows count from 0 here but from 1 in formulas: the first relationship is at r = 1, so its
    // lookups read A2 and C2. The row moves on only after a line is written, so a skipped
    // relationship leaves no blank row.
    int r = 1;
    for (Activity const* activity : sorted) {
        // Relationships are listed under their predecessor, so its calendar is the same for the
        // whole inner loop and is fetched once.
        auto const predecessorCalendar = manager.assignedCalendar(activity);
        for (Relationship const& relationship : manager.getActivitySuccessorRelationships(activity)) {
            Activity const* const successor = relationship.getSuccessor();
            if (!successor)
                continue;
            std::string const spreadsheetRow = std::to_string(r + 1);
            // The chain stops at the first refused cell. The lookups return the second column of
            // the range and ask for an exact match with FALSE, so they do not depend on how the
            // IDs are sorted.
            bool const written =
                relationships->writeText(r, 0, excelUtf8(activity->getId())) &&
                relationships->writeFormula(
                    r, 1, "VLOOKUP(A" + spreadsheetRow + ", " + activitiesSheet + "!Activities, 2, FALSE)") &&
                relationships->writeText(r, 2, excelUtf8(successor->getId())) &&
                relationships->writeFormula(
                    r, 3, "VLOOKUP(C" + spreadsheetRow + ", " + activitiesSheet + "!Activities, 2, FALSE)") &&
                relationships->writeText(r, 4, excelUtf8(relationship.typeToString())) &&
                relationships->writeNumber(r, 5, relationship.getLag().count) &&
                relationships->writeBoolean(
                    r, 6, relationship.isDriving(predecessorCalendar, manager.assignedCalendar(successor)));
            if (!written)
                return false;
            ++r;
        }
    }
    // After the last line r is the next free row, so the range ends at r - 1: three relationships
    // fill rows 1 to 3 and leave r at 4. With none, it covers the empty row 1.
    return book.defineName(qvlexch::quotedSheetName(relationships->name()) + "!Relationships", *relationships,
                           1, std::max(r - 1, 1), 0, 6);
}

// ---- The engine

ExcelExportEngine::ExcelExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : ExportEngine(manager, std::move(options))
{
}

// The filter also lists .xls files, so such a name can be picked here; run() turns it down.
bool ExcelExportEngine::prepare()
{
    return chooseExportFile("Export Excel File...", "Excel Files (*.xlsx;*.xls)|*.xlsx;*.xls", ".xlsx",
                            m_fileName);
}

bool ExcelExportEngine::run()
{
    if (m_fileName.empty()) {
        LOG(ERROR) << "Empty filename during Excel export";
        return false;
    }
    // Only the XML workbook form can be written; an older .xls name would hold a file Excel refuses.
    if (wxFileName(m_fileName).GetExt().Lower() == "xls") {
        // The extension is compared in lower case, so PLAN.XLS is refused too, before anything is
        // written.
        exchangeUi().showError("Export Error",
                               "Excel workbooks are written in the .xlsx format only. Please choose "
                               "a file name ending in .xlsx.");
        return false;
    }
    return writeExcel();
}

std::vector<std::shared_ptr<Column>> ExcelExportEngine::exportedColumns() const
{
    // The order of this list is the order of the sheet's columns. The ID and the description have
    // to stay first and second, because the formulas of the relationships sheet search the first
    // and return the second. Add other columns after them.
    std::vector<std::shared_ptr<Column>> columns = {
        std::make_shared<IdColumn>(),
        std::make_shared<DescriptionColumn>(),
        std::make_shared<OriginalDurationColumn>(),
        std::make_shared<DurationAtCompletionColumn>(),
        std::make_shared<ActualDurationColumn>(),
        std::make_shared<CurrentStartColumn>(),
        std::make_shared<CurrentFinishColumn>(),
        std::make_shared<ActualStartColumn>(),
        std::make_shared<ActualFinishColumn>(),
        std::make_shared<EarlyStartColumn>(),
        std::make_shared<EarlyFinishColumn>(),
        std::make_shared<LateStartColumn>(),
        std::make_shared<LateFinishColumn>(),
        std::make_shared<ActivityTypeColumn>(),
        std::make_shared<BudgetedCostColumn>(),
        std::make_shared<CostToDateColumn>(),
        std::make_shared<CalendarColumn>(),
        std::make_shared<CostAccountColumn>(),
        std::make_shared<FreeFloatColumn>(),
        std::make_shared<TotalFloatColumn>(),
        std::make_shared<PathFloatColumn>(),
        std::make_shared<RemainingDurationColumn>(),
        std::make_shared<AtCompletionPercentCompleteColumn>(),
        std::make_shared<OriginalDurationPercentCompleteColumn>(),
        std::make_shared<PhysicalPercentCompleteColumn>(),
        std::make_shared<ConstraintTypeColumn>(),
        std::make_shared<ConstraintDateColumn>(),
        std::make_shared<PredecessorsColumn>(),
        std::make_shared<SuccessorsColumn>(),
        std::make_shared<TaskNotesColumn>(),
        std::make_shared<CriticalPathColumn>(),
        std::make_shared<LongestPathColumn>(),
        std::make_shared<CurrentStartCalendarOrdinalColumn>(),
        std::make_shared<CurrentFinishCalendarOrdinalColumn>(),
        std::make_shared<ActualStartCalendarOrdinalColumn>(),
        std::make_shared<ActualFinishCalendarOrdinalColumn>(),
        std::make_shared<EarlyStartCalendarOrdinalColumn>(),
        std::make_shared<EarlyFinishCalendarOrdinalColumn>(),
        std::make_shared<LateStartCalendarOrdinalColumn>(),
        std::make_shared<LateFinishCalendarOrdinalColumn>(),
        std::make_shared<CurrentStartWorkingOrdinalColumn>(),
        std::make_shared<CurrentFinishWorkingOrdinalColumn>(),
        std::make_shared<ActualStartWorkingOrdinalColumn>(),
        std::make_shared<ActualFinishWorkingOrdinalColumn>(),
        std::make_shared<EarlyStartWorkingOrdinalColumn>(),
        std::make_shared<EarlyFinishWorkingOrdinalColumn>(),
        std::make_shared<LateStartWorkingOrdinalColumn>(),
        std::make_shared<LateFinishWorkingOrdinalColumn>(),
        std::make_shared<UuidColumn>(),
    };
    auto const layout = m_manager->getActiveLayout();
    if (layout && layout->SP()) {
        // Codes belong to the project, so their columns are added at run time, after the fixed
        // ones; without an active storepoint only the fixed ones are returned.
        for (auto const& code : layout->SP()->activityManager()->getActivityCodes())
            columns.push_back(std::make_shared<ActivityCodeColumn>(code->getCode()));
    }
    return columns;
}

bool ExcelExportEngine::writeExcel()
{
    auto const active = m_manager->getActiveLayout();
    if (!active || !active->getActiveStorepoint())
        return false;
    qvlexch::ExportFile file(m_fileName);
    std::string error;
    std::vector<qvlexch::XlsxBook::CutText> cut;
    if (file.reserve()) {
        bool written = false;
        {
            // The block ends the life of the book before commit() is called. What is needed later,
            // the error and the cut texts, is copied to the variables outside it.
            qvlexch::XlsxBook book(file.temporaryPath());
            ExcelFormats formats;
            formats.date = book.addFormat(14);
            formats.currency = book.addFormat(7);
            formats.percent = book.addFormat(9);
            // The cells follow a new layout's settings, not the user's: a layout made for the export, shown
            // to nobody and dropped with it. The layout only reads the project through it.
            auto const layout = std::make_shared<LayoutData>("dummy", const_cast<ProjectManager*>(m_manager));
            layout->setTrackNewest(false);
            layout->setActiveStorepoint(active->getActiveStorepoint(), true);
            written = book.ok() && writeStorepoint(book, formats, active->getActiveStorepoint(),
                                                   exportedColumns(), layout);
            // save() stands on the left so that it runs even when a cell was refused; written
            // stays true only if both went well.
            written = book.save() && written;
            error = book.error();
            cut = book.cutTexts();
        }
        if (written && file.commit()) {
            // The sheets have a column for each code and the notes, none for resources or user-defined
            // fields.
            std::vector<wxString> problems =
                qvlexch::leftOutOfFile(*active->getActiveStorepoint()->activityManager(),
                                       qvlexch::LeftOutResources | qvlexch::LeftOutUserDefinedValues);
            for (qvlexch::XlsxBook::CutText const& text : cut)
                problems.push_back(wxString::FromUTF8(
                    "Sheet \"" + text.sheet + "\", cell " + text.cell +
                    (text.what.empty() ? std::string() : " (" + text.what + ")") + ": the text of " +
                    std::to_string(text.characters) + " characters is cut to the 32,767 a cell holds"));
            qvlexch::showExchangeProblems("Excel Export", qvlexch::writtenButNotHeld("Excel"), problems);
            return true;
        }
    }
    // An error of the book takes precedence. When it has none, the reason is taken from the file
    // object, as after a failed reserve() or commit().
    if (error.empty())
        error = file.error().utf8_string();
    LOG(ERROR) << "Excel export of '" << m_fileName.utf8_string() << "' failed: " << error;
    exchangeUi().showError("Export Error",
                           "The workbook could not be written (" + wxString::FromUTF8(error) + ").");
    return false;
}

} // namespace qvlexp
