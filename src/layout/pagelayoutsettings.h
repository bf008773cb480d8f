#pragma once

// How a layout is printed: the date range, the scaling onto pages, the CPM-checker cover sheet and the
// footer with its description and two logos.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include "model/sharedtext.h"
#include "model/utils.h"

class ProjectAccess;
namespace tinyxml2 {
class XMLElement;
}
class Storepoint;
class wxFont;

class PageLayoutSettings {
public:
    // Which date each end of the printed range is.
    enum DateRangeEnd : int { ProjectStart = 0, ProjectFinish = 1, DataDate = 2, Today = 3, Custom = 4 };
    // Where the footer stands; any other value puts it nowhere.
    enum FooterLocation : int { FooterBottom = 0, FooterRight = 1, NoFooterLocation = 2 };
    // On which pages the footer is printed.
    enum FooterPages : int { AllPages = 0, FirstPage = 1, LastPage = 2, NoPages = 3 };

    // Settings that count as never set: the layout fills in the project's defaults the first time it is
    // printed or saved.
    PageLayoutSettings();

    // The settings a layout is first printed or saved with: the whole project on one page with the
    // CPM-checker cover sheet, and a footer at the bottom of every page with the project's title and the
    // program's logo. Without a project the description is empty.
    void setToDefaults(ProjectAccess const* project);

    // Whether the settings were initialised, by the project's defaults or from a file. The setters leave it
    // as it is: whoever edits settings that were never initialised sets them to the defaults first, or the
    // layout's first save replaces them with the defaults.
    bool isValid() const { return m_valid; }

    // The program's own logo, the picture of the logo path "default"; decoded once and shared.
    static wxImage const& builtInLogoImage();

    // The `page_layout` child of the layout element. An alignment that cannot be written or read, and a
    // number that does not convert, throw boost::bad_lexical_cast. A logo travels only as its embedded PNG
    // (the built-in one as its name): a path read from a file is never opened on this machine, and such a
    // logo is missing until the user picks its file again. A read marks the settings initialised. A
    // description that reads the same as the given title shares the title's buffer.
    bool serialize(tinyxml2::XMLElement* parent) const;
    bool deserialize(tinyxml2::XMLElement const* parent, SharedText const& title = SharedText());

    // The ends of the printed range for a storepoint. The project finish is the latest current finish.
    // Without a storepoint the ends that need one are not a date-time.
    boost::posix_time::ptime getStartDate(Storepoint const* storepoint) const;
    boost::posix_time::ptime getFinishDate(Storepoint const* storepoint) const;

    // "Project Start", "Project Finish", "Data Date", "Today", "Custom"; an unknown value gives an empty
    // text, and any other text (an empty one included) reads as Custom.
    static wxString DateRangeEndToString(DateRangeEnd end);
    static DateRangeEnd StringToDateRangeEnd(wxString const& text);

    DateRangeEnd getRangeStart() const { return m_rangeStart; }
    void setRangeStart(DateRangeEnd end) { m_rangeStart = end; }
    DateRangeEnd getRangeFinish() const { return m_rangeFinish; }
    void setRangeFinish(DateRangeEnd end) { m_rangeFinish = end; }
    // Used only for an end that is Custom.
    boost::posix_time::ptime const& getCustomStartDate() const { return m_customStartDate; }
    void setCustomStartDate(boost::posix_time::ptime const& date) { m_customStartDate = date; }
    boost::posix_time::ptime const& getCustomFinishDate() const { return m_customFinishDate; }
    void setCustomFinishDate(boost::posix_time::ptime const& date) { m_customFinishDate = date; }
    // Pages wide the chart is fitted to.
    int getFitPages() const { return m_fitPages; }
    void setFitPages(int pages) { m_fitPages = pages; }
    // Percent of the chart's full size.
    int getUserScale() const { return m_userScale; }
    void setUserScale(int percent) { m_userScale = percent; }
    // Lead-in before the start of the printed range, in base units.
    int getBuffer() const { return m_buffer; }
    void setBuffer(int units) { m_buffer = units; }
    // A logo's path is empty for no logo and "default" for the program's own.
    wxString const& getLogo1Path() const { return m_logo1Path; }
    void setLogo1Path(wxString const& path) { m_logo1Path = path; }
    wxString const& getLogo2Path() const { return m_logo2Path; }
    void setLogo2Path(wxString const& path) { m_logo2Path = path; }
    wxImage const& getLogo1Image() const { return m_logo1Image; }
    void setLogo1Image(wxImage const& image) { m_logo1Image = image; }
    wxImage const& getLogo2Image() const { return m_logo2Image; }
    void setLogo2Image(wxImage const& image) { m_logo2Image = image; }
    // A logo that names a picture file the project does not carry (a project file keeps only a path to it,
    // which is never read behind the user's back): it prints nothing until the user picks the file again.
    bool isLogo1Missing() const { return isMissing(m_logo1Path, m_logo1Image); }
    bool isLogo2Missing() const { return isMissing(m_logo2Path, m_logo2Image); }
    bool getCpmCoverSheet() const { return m_cpmCoverSheet; }
    void setCpmCoverSheet(bool print) { m_cpmCoverSheet = print; }
    int getFooterLocation() const { return m_footerLocation; }
    void setFooterLocation(int location) { m_footerLocation = location; }
    int getFooterPages() const { return m_footerPages; }
    void setFooterPages(int pages) { m_footerPages = pages; }
    wxString const& getDescription() const { return m_description.str(); }
    void setDescription(wxString const& description) { m_description = description; }
    // From the toolkit's font list, which owns it.
    wxFont const* getDescriptionFont() const { return m_descriptionFont; }
    void setDescriptionFont(wxFont const* font) { m_descriptionFont = font; }
    wxColour const& getDescriptionColour() const { return m_descriptionColour; }
    void setDescriptionColour(wxColour const& colour) { m_descriptionColour = colour; }
    HAlign getHorizontalAlignment() const { return m_horizontalAlignment; }
    void setHorizontalAlignment(HAlign align) { m_horizontalAlignment = align; }
    VAlign getVerticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(VAlign align) { m_verticalAlignment = align; }

private:
    static bool isMissing(wxString const& path, wxImage const& image)
    {
        return !path.empty() && path != "default" && !image.IsOk();
    }

    DateRangeEnd m_rangeStart = ProjectStart;
    DateRangeEnd m_rangeFinish = ProjectFinish;
    boost::posix_time::ptime m_customStartDate;
    boost::posix_time::ptime m_customFinishDate;
    int m_fitPages = 1;
    int m_userScale = 100;
    int m_buffer = 7;
    wxString m_logo1Path;
    wxString m_logo2Path = "default";
    wxImage m_logo1Image;
    wxImage m_logo2Image;
    bool m_cpmCoverSheet = false;
    int m_footerLocation = FooterBottom;
    int m_footerPages = NoPages;
    SharedText m_description;
    wxFont const* m_descriptionFont;
    wxColour m_descriptionColour{0, 0, 0};
    HAlign m_horizontalAlignment = HAlign::Center;
    VAlign m_verticalAlignment = VAlign::Top;
    bool m_valid = false;
};
