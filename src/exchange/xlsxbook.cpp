/*
 * Builds an .xlsx workbook through libxlsxwriter, turning the library's status codes into booleans
 * and one kept error text. The constructor opens the workbook, addFormat and addSheet hand out
 * pointers into it, and save closes it. Sheets and formats belong to the open workbook, so neither
 * may be used once save has run. Cell writes report through Sheet::check to XlsxBook::fail, so a
 * caller can write many cells and look at the book's error at the end.
 */
#include "exchange/xlsxbook.h"

#include <clocale>
#include <locale.h>

#include <xlsxwriter.h>

#include <wx/string.h>

namespace qvlexch {

// The calling thread's numeric conventions set to the C locale's for the object's life (the rest of the
// process keeps its locale).
class XlsxBook::CNumbers {
public:
    CNumbers()
    {
        // uselocale with null only asks for the current locale. The copy is needed because
        // newlocale may alter or release its base, and the thread's own locale (possibly the
        // global one) must not be touched.
        locale_t const base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
        if (base == static_cast<locale_t>(nullptr))
            return;
        // Replaces only the numeric category. On success the new locale takes over base, so base
        // is freed here only on failure.
        m_numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        if (m_numbers == static_cast<locale_t>(nullptr)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_numbers);
    }
    ~CNumbers()
    {
        // Null means the constructor gave up before switching, so there is nothing to restore.
        if (m_numbers == static_cast<locale_t>(nullptr))
            return;
        // The thread has to leave the locale before it is freed. uselocale acts on the calling
        // thread, so the book must be destroyed on the thread that made it.
        uselocale(m_previous);
        freelocale(m_numbers);
    }
    CNumbers(CNumbers const&) = delete;
    CNumbers& operator=(CNumbers const&) = delete;

private:
    locale_t m_numbers = static_cast<locale_t>(nullptr);
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

// A failure here does not throw: the book stays without a workbook, its error is set, and its
// later operations return null or false.
XlsxBook::XlsxBook(std::string const& fileName) : m_cNumbers(std::make_unique<CNumbers>())
{
    lxw_workbook_options options{};
    // Constant memory flushes a row as soon as a later one is begun, so cells must be written row
    // by row downwards; a cell of an earlier row can no longer be added. Zip64 lets the file pass
    // the 4 GB limit of plain zip.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_workbook = workbook_new_opt(fileName.c_str(), &options);
    if (!m_workbook)
        fail("the workbook could not be made");
}

XlsxBook::~XlsxBook()
{
    // A book that was never saved still has to be released; closing it writes what it holds.
    if (m_workbook)
        workbook_close(m_workbook);
}

// The constant false lets callers end with "succeeded || fail(...)". Later failures leave the
// first message in place, as they often only follow from it.
bool XlsxBook::fail(std::string const& what)
{
    if (m_error.empty())
        m_error = what;
    return false;
}

XlsxBook::Format* XlsxBook::addFormat(std::uint8_t builtInNumberFormat)
{
    if (!m_workbook)
        return nullptr;
    lxw_format* const format = workbook_add_format(m_workbook);
    if (!format) {
        fail("a cell format could not be made");
        return nullptr;
    }
    format_set_num_format_index(format, builtInNumberFormat);
    return format;
}

XlsxBook::Sheet* XlsxBook::addSheet(std::string const& name)
{
    if (!m_workbook)
        return nullptr;
    // Asked separately because adding a sheet answers only null, while this gives the reason, such
    // as a name that is too long or already used.
    lxw_error const valid = workbook_validate_sheet_name(m_workbook, name.c_str());
    if (valid != LXW_NO_ERROR) {
        fail("the sheet name \"" + name + "\" is refused: " + lxw_strerror(valid));
        return nullptr;
    }
    lxw_worksheet* const sheet = workbook_add_worksheet(m_workbook, name.c_str());
    if (!sheet) {
        fail("the sheet \"" + name + "\" could not be added");
        return nullptr;
    }
    // The sheets are held by pointer so that the addresses handed out stay valid when the vector
    // grows. The constructor is private to the book, which rules out make_unique.
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, sheet, name)));
    return m_sheets.back().get();
}

double XlsxBook::datePack(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The library takes seconds with a fraction: 30 s and 250 ms become 30.25.
    lxw_datetime datetime{year, month, day, hour, minute, second + millisecond / 1000.0};
    return lxw_datetime_to_excel_datetime(&datetime);
}

bool XlsxBook::defineName(std::string const& name, Sheet const& sheet, int firstRow, int lastRow,
                          int firstColumn, int lastColumn)
{
    if (!m_workbook)
        return false;
    char first[LXW_MAX_CELL_NAME_LENGTH];
    char last[LXW_MAX_CELL_NAME_LENGTH];
    // Absolute references keep the name on the same cells whichever cell uses it: rows 0 to 9 of
    // column 0 on sheet Plan give "='Plan'!$A$1:$A$10".
    lxw_rowcol_to_cell_abs(first, static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                           LXW_TRUE, LXW_TRUE);
    lxw_rowcol_to_cell_abs(last, static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn),
                           LXW_TRUE, LXW_TRUE);
    std::string const range = "=" + quotedSheetName(sheet.name()) + "!" + first + ":" + last;
    lxw_error const result = workbook_define_name(m_workbook, name.c_str(), range.c_str());
    return result == LXW_NO_ERROR ||
           fail("the name " + name + " could not be defined: " + lxw_strerror(result));
}

bool XlsxBook::save()
{
    if (!m_workbook)
        return false;
    lxw_error const result = workbook_close(m_workbook);
    // workbook_close frees the workbook even when it fails, so the pointer is cleared before the
    // result is looked at; otherwise the destructor would close it a second time.
    m_workbook = nullptr;
    return result == LXW_NO_ERROR ||
           fail(std::string("the workbook could not be saved: ") + lxw_strerror(result));
}

XlsxBook::Sheet::Sheet(XlsxBook& book, lxw_worksheet* sheet, std::string name)
    : m_book(book), m_sheet(sheet), m_name(std::move(name))
{
}

bool XlsxBook::Sheet::check(int result, char const* what)
{
    if (result == LXW_NO_ERROR)
        return true;
    return m_book.fail(std::string(what) + " in sheet \"" + m_name +
                       "\" failed: " + lxw_strerror(static_cast<lxw_error>(result)));
}

namespace {

// The longest start of a UTF-8 text that a cell holds, on a character boundary; `characters` is the whole
// text's length as the spreadsheet counts it (a character beyond the 16-bit range counts twice). Every byte
// that continues no character counts, as the library counts them.
std::size_t cellLength(std::string const& text, std::size_t& characters)
{
    // The full size also serves as the mark for "no cut found yet".
    std::size_t fits = text.size();
    characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character, so a cut can never fall on one.
        if ((byte & 0xC0) == 0x80)
            continue;
        // Lead bytes from 0xF0 start four-byte sequences, which take two UTF-16 units.
        std::size_t const units = byte >= 0xF0 ? 2 : 1;
        // With 32766 units counted, a two-unit character would reach 32768, so the cut falls
        // before its first byte. The loop still runs on, since characters must give the whole
        // length.
        if (characters + units > XlsxBook::kCellCharacters && fits == text.size())
            fits = i;
        characters += units;
    }
    return fits;
}

} // namespace

bool XlsxBook::Sheet::writeText(int row, int column, std::string const& text)
{
    std::size_t characters = 0;
    std::size_t const fits = cellLength(text, characters);
    if (fits < text.size()) {
        char cell[LXW_MAX_CELL_NAME_LENGTH];
        lxw_rowcol_to_cell(cell, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
        // Records the uncut length and the cell's name, row 2 and column 29 giving "AD3"; the last
        // field is left empty for the caller to fill in.
        m_book.m_cutTexts.push_back(CutText{m_name, cell, row, column, characters, std::string()});
    }
    return check(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                        text.substr(0, fits).c_str(), nullptr),
                 "writing a text");
}

bool XlsxBook::Sheet::writeNumber(int row, int column, double value, Format* format)
{
    // Without a format the cell shows a bare number, so a value from datePack needs a date format
    // to read as a date.
    return check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                        value, format),
                 "writing a number");
}

bool XlsxBook::Sheet::writeBoolean(int row, int column, bool value)
{
    return check(worksheet_write_boolean(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         value, nullptr),
                 "writing a flag");
}

bool XlsxBook::Sheet::writeFormula(int row, int column, std::string const& formula)
{
    return check(worksheet_write_formula(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         ("=" + formula).c_str(), nullptr),
                 "writing a formula");
}

std::string validSheetName(std::string const& name)
{
    wxString text = wxString::FromUTF8(name);
    // Each character is replaced one for one, so "A/B" becomes "A-B" and the length stays the same
    // for the cut below.
    for (wxChar const bad : {'[', ']', ':', '*', '?', '/', '\\'})
        text.Replace(wxString(bad), "-");
    // A sheet name may not start or end with an apostrophe, and names of ranges on a sheet with one inside
    // cannot be defined: the typographic apostrophe looks the same and is allowed anywhere.
    text.Replace("'", wxString::FromUTF8("\xE2\x80\x99"));
    // Cutting can make two long names equal; keeping them distinct is up to the caller, as
    // addSheet refuses a repeated name.
    if (text.length() > 31)
        text.Truncate(31);
    // Text that is not valid UTF-8 converts to an empty string and so also ends up as "Sheet".
    return text.empty() ? std::string("Sheet") : text.utf8_string();
}

// Quoting every name saves testing which ones need it: Year's end becomes 'Year''s end'.
std::string quotedSheetName(std::string const& name)
{
    std::string out = "'";
    for (char c : name) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

} // namespace qvlexch
