/*
 * Writes a table's columns and header settings to XML, reads them back, and turns stored names
 * into column objects. Current files name a column by its default label, looked up among the
 * offered columns; report keywords and older display names go through one static table of
 * factories. Reading goes from header settings to columns, and for every column element it tries
 * the current key first if the file's version allows, then the older name. An element that
 * resolves neither way is dropped after a logged error, so one unknown column does not stop the
 * rest from loading.
 */
#include "columns/columnxml.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <glog/logging.h>
#include <tinyxml2.h>
#include <wx/font.h>

#include "columns/attributecolumns.h"
#include "columns/codecolumns.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/logiccolumns.h"
#include "columns/ordinalcolumns.h"
#include "columns/progresscolumns.h"
#include "columns/variancecolumns.h"
#include "projectfile/fonttext.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlnames.h"
#include "style/attributetexts.h"
#include "style/wxfonttext.h"

namespace {

using Factory = std::function<std::shared_ptr<Column>()>;

// The factory builds a new object on every call, so two lookups of the same row do not share a
// column.
template <typename Kind> Factory make()
{
    return [] { return std::make_shared<Kind>(); };
}

struct Named {
    char const* name;
    Factory factory;
};

// The kinds both tables offer, by report keyword and by older display name.
struct KindNames {
    char const* keyword;
    // Null for the ordinal kinds, which can be reached by keyword but not by an older display
    // name. A lookup must test for null before it compares.
    char const* legacyName;
    Factory factory;
};

std::vector<KindNames> const& kinds()
{
    // Built on the first call and constant afterwards. The two names of a row are independent
    // texts and cannot be derived from one another: "at-completion-percent-complete" goes with
    // "Percent Complete". Changing either one cuts off the templates or files that use it.
    static std::vector<KindNames> const table = {
        {"constraint", "Constraint", make<ConstraintTypeColumn>()},
        {"id", "ID", make<IdColumn>()},
        {"storepoint", "Storepoint", make<StorepointColumn>()},
        {"description", "Description", make<DescriptionColumn>()},
        {"original-duration", "Original Duration", make<OriginalDurationColumn>()},
        {"duration-at-completion", "Duration At Completion", make<DurationAtCompletionColumn>()},
        {"actual-duration", "Actual Duration", make<ActualDurationColumn>()},
        {"current-start", "Current Start", make<CurrentStartColumn>()},
        {"current-finish", "Current Finish", make<CurrentFinishColumn>()},
        {"actual-start", "Actual Start", make<ActualStartColumn>()},
        {"actual-finish", "Actual Finish", make<ActualFinishColumn>()},
        {"early-start", "Early Start", make<EarlyStartColumn>()},
        {"early-finish", "Early Finish", make<EarlyFinishColumn>()},
        {"late-start", "Late Start", make<LateStartColumn>()},
        {"late-finish", "Late Finish", make<LateFinishColumn>()},
        {"current-start-calendar-ordinal", nullptr, make<CurrentStartCalendarOrdinalColumn>()},
        {"current-finish-calendar-ordinal", nullptr, make<CurrentFinishCalendarOrdinalColumn>()},
        {"actual-start-calendar-ordinal", nullptr, make<ActualStartCalendarOrdinalColumn>()},
        {"actual-finish-calendar-ordinal", nullptr, make<ActualFinishCalendarOrdinalColumn>()},
        {"early-start-calendar-ordinal", nullptr, make<EarlyStartCalendarOrdinalColumn>()},
        {"early-finish-calendar-ordinal", nullptr, make<EarlyFinishCalendarOrdinalColumn>()},
        {"late-start-calendar-ordinal", nullptr, make<LateStartCalendarOrdinalColumn>()},
        {"late-finish-calendar-ordinal", nullptr, make<LateFinishCalendarOrdinalColumn>()},
        {"current-start-working-ordinal", nullptr, make<CurrentStartWorkingOrdinalColumn>()},
        {"current-finish-working-ordinal", nullptr, make<CurrentFinishWorkingOrdinalColumn>()},
        {"actual-start-working-ordinal", nullptr, make<ActualStartWorkingOrdinalColumn>()},
        {"actual-finish-working-ordinal", nullptr, make<ActualFinishWorkingOrdinalColumn>()},
        {"early-start-working-ordinal", nullptr, make<EarlyStartWorkingOrdinalColumn>()},
        {"early-finish-working-ordinal", nullptr, make<EarlyFinishWorkingOrdinalColumn>()},
        {"late-start-working-ordinal", nullptr, make<LateStartWorkingOrdinalColumn>()},
        {"late-finish-working-ordinal", nullptr, make<LateFinishWorkingOrdinalColumn>()},
        {"activity-type", "Activity Type", make<ActivityTypeColumn>()},
        {"budgeted-cost", "Budgeted Cost", make<BudgetedCostColumn>()},
        {"cost-to-date", "Cost To Date", make<CostToDateColumn>()},
        {"calendar", "Calendar", make<CalendarColumn>()},
        {"cost-account", "Cost Account", make<CostAccountColumn>()},
        {"free-float", "Free Float", make<FreeFloatColumn>()},
        {"total-float", "Total Float", make<TotalFloatColumn>()},
        {"path-float", "Path Float", make<PathFloatColumn>()},
        {"remaining-duration", "Remaining Duration", make<RemainingDurationColumn>()},
        {"at-completion-percent-complete", "Percent Complete", make<AtCompletionPercentCompleteColumn>()},
        {"original-duration-percent-complete", "Original Percent Complete",
         make<OriginalDurationPercentCompleteColumn>()},
        {"predecessors", "Predecessors", make<PredecessorsColumn>()},
        {"successors", "Successors", make<SuccessorsColumn>()},
        {"task-notes", "Task Notes", make<TaskNotesColumn>()},
        {"longest-path", "Longest Path", make<LongestPathColumn>()},
        {"critical-path", "Critical Path", make<CriticalPathColumn>()},
        {"blank", "Blank", make<BlankColumn>()},
    };
    return table;
}

std::string colourText(wxColour const& colour)
{
    return colorToString(toRgba(colour));
}

// A missing attribute is converted like empty text, because a std::string may not be built from
// null. The readers therefore overwrite a colour even when the file has none, unlike the font and
// the alignments, which keep their value.
wxColour textColour(char const* text)
{
    return toWxColour(stringToColor(text == nullptr ? std::string() : std::string(text)));
}

template <typename Align> std::string alignText(Align align)
{
    std::ostringstream out;
    out << align;
    return out.str();
}

// Case-insensitive, as the stream readers of the alignments are.
template <typename Align> bool readAlign(char const* text, Align& align)
{
    std::istringstream in{std::string(text)};
    // A new stream takes the global locale, which the program may have changed; files must read
    // the same whatever that is.
    in.imbue(std::locale::classic());
    // Read into a local first, so the caller's alignment stays as it was when the text is
    // rejected.
    Align read{};
    in >> read;
    // Reaching the end while reading is no failure, since the stream tests false only for a failed
    // read. The peek then rejects text with characters left over after a valid alignment.
    if (!in || in.peek() != std::istringstream::traits_type::eof())
        return false;
    align = read;
    return true;
}

} // namespace

std::shared_ptr<Column> deserializeColumn(char const* key,
                                          std::vector<std::shared_ptr<Column>> const& offered)
{
    if (key != nullptr) {
        for (std::shared_ptr<Column> const& column : offered) {
            // An exact, case-sensitive match on the label that ColumnLayout::serialize writes.
            // Changing a column's default label therefore makes its entries in existing files
            // unknown here.
            if (std::strcmp(column->defaultLabel(), key) == 0)
                return column->deserializeCopy();
        }
    }
    // Streaming a null char pointer is undefined, so a missing key is logged as empty text.
    LOG(ERROR) << "Column '" << (key ? key : "") << "' is not a valid column type.";
    return nullptr;
}

std::shared_ptr<Column> deserializeColumn(tinyxml2::XMLElement const* element,
                                          std::vector<std::shared_ptr<Column>> const& offered)
{
    // Attribute gives null when `data` is absent, and the overload above treats that as an unknown
    // key.
    return deserializeColumn(element->Attribute("data"), offered);
}

// Unlike the other lookups this one logs nothing on a miss, so a caller that cares must test the
// result. The comparison is case-sensitive: "ID" does not find "id".
std::shared_ptr<Column> createColumnFromKeyword(wxString const& keyword)
{
    for (KindNames const& kind : kinds()) {
        if (keyword == kind.keyword)
            return kind.factory();
    }
    return nullptr;
}

std::shared_ptr<Column> createColumnFromLegacyString(wxString const& name, wxString const& extra)
{
    // Handled ahead of the table because this column needs `extra` in its constructor, and the
    // table's factories take no arguments.
    if (name == "Activity Code")
        return std::make_shared<ActivityCodeColumn>(extra);
    for (KindNames const& kind : kinds()) {
        if (kind.legacyName != nullptr && name == kind.legacyName)
            return kind.factory();
    }
    LOG(ERROR) << "Column '" << name.utf8_string() << "' is not a valid legacy column type.";
    return nullptr;
}

bool ColumnLayout::serialize(tinyxml2::XMLElement* parent) const
{
    tinyxml2::XMLElement* element = parent->InsertNewChildElement("column");
    // The temporary UTF-8 buffer lives until the end of the statement, which is long enough
    // because tinyxml2 copies attribute values.
    element->SetAttribute("label", label.utf8_str().data());
    element->SetAttribute("width", width);
    // A layout entry without a column object still writes its element, with an empty key.
    element->SetAttribute("data", column ? column->defaultLabel() : "");
    return true;
}

bool ColumnManager::serialize(tinyxml2::XMLElement* parent) const
{
    // The element is created by the document but not yet placed in the tree; it is attached below
    // once it is filled. The parent must therefore belong to a document.
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("columns");
    element->SetAttribute("background_color", colourText(m_backgroundColour).c_str());
    element->SetAttribute("font_color", colourText(m_fontColour).c_str());
    // Without a font the attribute is left out, and a reader that finds none keeps the font it
    // has.
    if (m_font != nullptr)
        serializeAttributeFont(element, "font", describeFont(*m_font));
    element->SetAttribute("vertical_align", alignText(verticalAlignment).c_str());
    element->SetAttribute("horizontal_align", alignText(horizontalAlignment).c_str());
    // The order of the elements is the only record of the column order.
    for (auto const& column : m_columns)
        column->serialize(element);
    parent->InsertEndChild(element);
    return true;
}

bool ColumnManager::deserialize(tinyxml2::XMLElement const* element, QuorvalVersion const& version)
{
    if (tinyxml2::XMLElement const* child = firstElement(element, "columns", "tablemanager"))
        element = child;
    // Missing padding keeps the current value, while text that does not start with a number
    // becomes 0 through atoi.
    if (char const* padding = element->Attribute("nest_padding"))
        nestPadding = std::atoi(padding);
    m_backgroundColour = textColour(firstAttribute(element, "background_color", "bgcolor"));
    m_fontColour = textColour(firstAttribute(element, "font_color", "fontcolor"));
    // The attribute wins over the older child element; with neither, the font stays as it was.
    if (element->Attribute("font") != nullptr)
        m_font = listFont(deserializeAttributeFont(element, "font"));
    else if (tinyxml2::XMLElement const* font = element->FirstChildElement("clcfont"))
        m_font = deserializeChildFont(font);
    // Must come after the font has been read, as it converts the size just loaded. A stored size
    // of 13 gives 13 / 1.3333 = 9.75, plus 0.5 is 10.25, cut to 10 points; 12 gives 9. The
    // `use_point_sizing` attribute marks a file whose sizes need no conversion.
    if (version <= wxString("0.30") && element->Attribute("use_point_sizing") == nullptr &&
        m_font != nullptr) {
        // Older files kept sizes in pixels of the screen the file was made on.
        int const points = static_cast<int>(m_font->GetPointSize() / 1.3333333333333333 + 0.5);
        m_font = findListFont(points, m_font->GetFamily(), m_font->GetStyle(), m_font->GetWeight(),
                              m_font->GetUnderlined(), m_font->GetFaceName());
    }
    // An absent attribute keeps the current alignment, while unreadable text forces Top. That
    // differs from the Center a new manager starts with.
    if (char const* text = firstAttribute(element, "vertical_align", "valign")) {
        if (!readAlign(text, verticalAlignment)) {
            LOG(ERROR) << "cannot convert '" << text << "' to VAlign type";
            verticalAlignment = VAlign::Top;
        }
    }
    if (char const* text = firstAttribute(element, "horizontal_align", "halign")) {
        if (!readAlign(text, horizontalAlignment)) {
            LOG(ERROR) << "cannot convert '" << text << "' to HAlign type";
            horizontalAlignment = HAlign::Center;
        }
    }
    // Some files wrap the column elements in a list element of their own; otherwise they sit
    // directly under the header element.
    tinyxml2::XMLElement const* list = element->FirstChildElement("viewablecolumns");
    if (list == nullptr)
        list = element;
    tinyxml2::XMLElement const* first = firstElement(list, "column", "viewablecol");
    if (first == nullptr)
        return true;

    // Cleared only once a column element is known to exist. If none of the elements resolves, the
    // list ends up empty.
    m_columns.clear();
    // Built once for the whole loop, which is possible because the lookup hands out copies and
    // leaves the offered columns alone.
    std::vector<std::shared_ptr<Column>> const offered = availableColumns(true);
    for (tinyxml2::XMLElement const* item = first; item != nullptr;
         item = nextSiblingElement(item, "column", "viewablecol")) {
        char const* keyText = firstAttribute(item, "data", "listitemtype");
        wxString key = keyText ? wxString::FromUTF8(keyText) : wxString();
        char const* extraText = item->Attribute("activitycode");
        if (extraText == nullptr)
            extraText = firstAttribute(item, "subdata", "extra");
        wxString const extra = extraText ? wxString::FromUTF8(extraText) : wxString();
        // Files before 0.53 used the early names for what are now the current dates. The change is
        // made to `key`, which only the older lookup below uses.
        if (version < wxString("0.53")) {
            if (key == "Early Start")
                key = "Current Start";
            else if (key == "Early Finish")
                key = "Current Finish";
        }
        std::shared_ptr<Column> column;
        char const* labelText = nullptr;
        if (version >= wxString("3.7")) {
            column = deserializeColumn(item->Attribute("data"), offered);
            labelText = item->Attribute("label");
        }
        // Reached by files before 3.7 and also by newer ones whose key was not offered. The label
        // then comes from `name` instead of `label`.
        if (!column) {
            column = createColumnFromLegacyString(key, extra);
            labelText = item->Attribute("name");
        }
        if (!column)
            continue;
        wxString label = labelText ? wxString::FromUTF8(labelText) : wxString();
        // These files wrote a line break in a header as a tilde: "Early~Start" becomes a header of
        // two lines.
        if (version < wxString("0.30"))
            label.Replace("~", "\n");
        char const* widthText = item->Attribute("width");
        // A width that is missing or not a number gives the usual width of a new column.
        int width = 50;
        if (widthText != nullptr) {
            std::istringstream in{std::string(widthText)};
            in.imbue(std::locale::classic());
            double value = 0;
            // The range test comes before the cast because converting a double that does not fit
            // an int is undefined. "72.9" gives 72, while "1e12" is out of range and keeps 50.
            if (in >> value && value > -1e9 && value < 1e9)
                width = static_cast<int>(value);
        }
        m_columns.push_back(std::make_shared<ColumnLayout>(column, label, width));
    }
    return true;
}
