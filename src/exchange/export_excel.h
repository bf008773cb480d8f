#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "columns/column.h"
#include "exchangeoptions/exportengine.h"
#include "exchange/xlsxbook.h"

class LayoutData;
class Storepoint;

namespace qvlexp {

// The three number formats of the workbook.
struct ExcelFormats {
    qvlexch::XlsxBook::Format* date = nullptr;
    qvlexch::XlsxBook::Format* currency = nullptr;
    qvlexch::XlsxBook::Format* percent = nullptr;
};

// The active storepoint as an Excel workbook (.xlsx): a sheet of activities, one column per table column and
// per activity code, and a sheet of relationships whose descriptions look the activities up by formula.
class ExcelExportEngine : public ExportEngine {
public:
    ExcelExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);

    bool prepare() override;
    bool run() override;
    // Builds and saves the workbook; false, after telling the user, when it could not be written.
    bool writeExcel();
    // The columns of the activities sheet, made afresh.
    std::vector<std::shared_ptr<Column>> exportedColumns() const;

    wxString const& fileName() const { return m_fileName; }

private:
    wxString m_fileName;
};

// Adds and fills the two sheets of the storepoint; false when the library refused something (the book keeps
// the reason).
bool writeStorepoint(qvlexch::XlsxBook& book, ExcelFormats const& formats,
                     std::shared_ptr<Storepoint> const& storepoint,
                     std::vector<std::shared_ptr<Column>> const& columns,
                     std::shared_ptr<LayoutData> const& layout);

// The start of both sheet names: the storepoint's name with "/" as "-", shortened to 17 characters by
// dropping spaces, then lower-case vowels, then the end.
wxString excelSheetBaseName(wxString const& storepointName);

// Writes one cell from the typed value of a table cell.
struct excel_column_visitor {
    CellData const& cell;
    qvlexch::XlsxBook& book;
    qvlexch::XlsxBook::Sheet& sheet;
    ExcelFormats const& formats;
    int row;
    int column;

    bool operator()(boost::uuids::uuid const& value) const;
    bool operator()(wxString const& value) const;
    bool operator()(ConstraintType) const;
    bool operator()(std::shared_ptr<Storepoint> const& value) const;
    bool operator()(schedule::BaseSpan const& value) const;
    bool operator()(schedule::RealBasePeriod const& value) const;
    bool operator()(boost::posix_time::ptime const& value) const;
    bool operator()(Activity::Type) const;
    bool operator()(percent_t value) const;
    bool operator()(currency_t value) const;
    bool operator()(std::shared_ptr<schedule::Calendar> const& value) const;
    bool operator()(std::shared_ptr<CostAccount> const& value) const;
    bool operator()(double value) const;
    bool operator()(std::vector<Relationship> const& value) const;
    bool operator()(bool value) const;
};

} // namespace qvlexp
