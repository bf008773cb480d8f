#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

namespace qvlexch {

// The spreadsheet operations the Excel export uses, over libxlsxwriter: a workbook in the XML workbook form
// (.xlsx), its formats, sheets and cells, names for ranges, and saving. Every operation answers whether the
// library did it; the first failure is kept as the book's error. Rows and columns count from 0.
class XlsxBook {
public:
    class Sheet;
    using Format = lxw_format;

    // A workbook that save writes to the file. Rows of a sheet are written in order and leave memory as they
    // go, so a large schedule needs little of it.
    explicit XlsxBook(std::string const& fileName);
    ~XlsxBook();
    XlsxBook(XlsxBook const&) = delete;
    XlsxBook& operator=(XlsxBook const&) = delete;

    bool ok() const { return m_error.empty(); }
    std::string const& error() const { return m_error; }

    // The most characters (UTF-16 units, as the spreadsheet counts them) a cell holds.
    static constexpr std::size_t kCellCharacters = 32767;
    // A text longer than a cell holds, written cut to kCellCharacters.
    struct CutText {
        std::string sheet;
        // The cell as a formula names it ("AD3").
        std::string cell;
        int row = 0;
        int column = 0;
        std::size_t characters = 0;
        // What the cell holds, for the user; the writer of the cell may fill it in.
        std::string what;
    };
    std::vector<CutText>& cutTexts() { return m_cutTexts; }

    // A new cell format showing numbers in one of the spreadsheet's built-in number formats (14 short date,
    // 7 currency, 9 whole percentage); null when the library refuses.
    Format* addFormat(std::uint8_t builtInNumberFormat);
    // A new sheet; null (with the error kept) when the library refuses its name.
    Sheet* addSheet(std::string const& name);
    // The spreadsheet's number for a date and time of day.
    static double datePack(int year, int month, int day, int hour, int minute, int second, int millisecond);
    // A name for a range of a sheet's cells, usable in every formula of the workbook.
    bool defineName(std::string const& name, Sheet const& sheet, int firstRow, int lastRow, int firstColumn,
                    int lastColumn);
    // Writes the workbook to the file; false when that failed. The book cannot be used afterwards.
    bool save();

    class Sheet {
    public:
        std::string const& name() const { return m_name; }
        // A text longer than a cell holds is cut to what it holds and listed in the book's cut texts.
        bool writeText(int row, int column, std::string const& text);
        bool writeNumber(int row, int column, double value, Format* format = nullptr);
        bool writeBoolean(int row, int column, bool value);
        // The formula without a leading equals sign.
        bool writeFormula(int row, int column, std::string const& formula);

    private:
        friend class XlsxBook;
        Sheet(XlsxBook& book, lxw_worksheet* sheet, std::string name);
        bool check(int result, char const* what);

        XlsxBook& m_book;
        lxw_worksheet* m_sheet;
        std::string m_name;
    };

private:
    bool fail(std::string const& what);

    // The library prints numbers with the C library's printf, which follows the locale: while the book
    // lives its thread prints them in the C locale, so that no decimal comma reaches a cell. First, so that
    // it outlasts the workbook.
    class CNumbers;
    std::unique_ptr<CNumbers> m_cNumbers;
    lxw_workbook* m_workbook = nullptr;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::string m_error;
    std::vector<CutText> m_cutTexts;
};

// A name a sheet may have: at most 31 characters, none of []:*?/\ (each becomes "-") and no apostrophe (it
// becomes the typographic one). UTF-8 in and out.
std::string validSheetName(std::string const& name);

// The sheet's name as a formula names it: in apostrophes, its own apostrophes doubled.
std::string quotedSheetName(std::string const& name);

} // namespace qvlexch
