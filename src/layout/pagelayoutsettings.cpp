/*
 * Turns the settings of a printed layout into concrete values: the two dates of the printed range,
 * the built-in logo picture and the set of defaults. Each range end is stored as a choice and
 * resolved to a date when asked for, from the storepoint, the clock or the custom date. One table
 * pairs the choices with their texts and serves both directions of the conversion.
 */
#include "layout/pagelayoutsettings.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "style/art.h"
#include "style/bitmapmanager.h"
#include "style/fonts.h"

namespace {

namespace pt = boost::posix_time;

struct RangeEndText {
    PageLayoutSettings::DateRangeEnd end;
    char const* text;
};

RangeEndText const kRangeEnds[] = {
    {PageLayoutSettings::ProjectStart, "Project Start"},
    {PageLayoutSettings::ProjectFinish, "Project Finish"},
    {PageLayoutSettings::DataDate, "Data Date"},
    {PageLayoutSettings::Today, "Today"},
    {PageLayoutSettings::Custom, "Custom"},
};

pt::ptime startOfToday()
{
    return pt::ptime(schedule::today());
}

} // namespace

// Both custom dates come from a single clock reading. The finish copies the start, which works
// because m_customStartDate is declared first in the class and so is initialised first.
PageLayoutSettings::PageLayoutSettings()
    : m_customStartDate(startOfToday()), m_customFinishDate(m_customStartDate),
      m_descriptionFont(wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                        wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME))
{
}

void PageLayoutSettings::setToDefaults(ProjectAccess const* project)
{
    // The new settings' values, but for the printed footer with the title and the program's logo and the
    // CPM-checker cover sheet.
    *this = PageLayoutSettings();
    m_logo2Image = builtInLogoImage();
    m_cpmCoverSheet = true;
    m_footerPages = AllPages;
    m_description = project != nullptr ? project->projectTitleText() : SharedText();
    // Has to follow the assignment above, since a newly constructed object carries false here.
    m_valid = true;
}

wxImage const& PageLayoutSettings::builtInLogoImage()
{
    // Runs on the first call only. If the bitmap is not usable then, the empty image is kept and
    // later calls return it too.
    static wxImage const logo = [] {
        wxBitmap const& bitmap =
            theBitmapManager.getBitmap("quorval_logo_white_png", quorval_logo_white_png,
                                       static_cast<unsigned int>(quorval_logo_white_png_size));
        return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
    }();
    return logo;
}

pt::ptime PageLayoutSettings::getStartDate(Storepoint const* storepoint) const
{
    switch (m_rangeStart) {
    case ProjectStart:
        return storepoint != nullptr ? storepoint->getProjectStart() : pt::ptime(pt::not_a_date_time);
    case DataDate:
        return storepoint != nullptr ? storepoint->dataDate() : pt::ptime(pt::not_a_date_time);
    case Today:
        return startOfToday();
    // Custom lands here, and so does ProjectFinish, which has no case of its own as a start.
    default:
        return m_customStartDate;
    }
}

pt::ptime PageLayoutSettings::getFinishDate(Storepoint const* storepoint) const
{
    switch (m_rangeFinish) {
    case ProjectFinish:
        if (storepoint == nullptr || !storepoint->activityManager())
            return pt::not_a_date_time;
        return storepoint->activityManager()->getLatestDate();
    case DataDate:
        return storepoint != nullptr ? storepoint->dataDate() : pt::ptime(pt::not_a_date_time);
    case Today:
        return startOfToday();
    default:
        return m_customFinishDate;
    }
}

wxString PageLayoutSettings::DateRangeEndToString(DateRangeEnd end)
{
    for (RangeEndText const& entry : kRangeEnds) {
        if (entry.end == end)
            return entry.text;
    }
    return wxString();
}

PageLayoutSettings::DateRangeEnd PageLayoutSettings::StringToDateRangeEnd(wxString const& text)
{
    for (RangeEndText const& entry : kRangeEnds) {
        // The comparison is exact, so "today" in lower case gives Custom.
        if (text == entry.text)
            return entry.end;
    }
    return Custom;
}
