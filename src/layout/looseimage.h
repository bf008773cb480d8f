#pragma once

// Free annotations of a network diagram: texts and pictures anchored at a date and a network line.

#include <cairo.h>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxFont;

// The part texts and images share. Not polymorphic: the layout keeps the two kinds in separate tables.
class LooseObject {
public:
    // Where the object hangs from its anchor. Only the top-left corner exists; it is not stored in the file.
    enum AnchorPosition : int { TopLeft = 0 };

    LooseObject(boost::posix_time::ptime const& anchorDate, int line, AnchorPosition position);

    // Not a date-time while the object is not placed.
    boost::posix_time::ptime const& getAnchorDate() const { return m_anchorDate; }
    void setAnchorDate(boost::posix_time::ptime const& date) { m_anchorDate = date; }
    AnchorPosition getAnchorPosition() const { return m_anchorPosition; }
    // Counted in network lines.
    int getLine() const { return m_line; }
    void setLine(int line) { m_line = line; }

private:
    boost::posix_time::ptime m_anchorDate;
    AnchorPosition m_anchorPosition;
    int m_line;
};

class LooseText : public LooseObject {
public:
    // The colour starts black.
    LooseText(wxString const& text, boost::posix_time::ptime const& anchorDate, int line, wxFont const* font,
              AnchorPosition position);

    // A text can be placed only once it has a date.
    bool isValid() const;

    wxString const& getText() const { return m_text; }
    void setText(wxString const& text) { m_text = text; }
    // From the toolkit's font list, which owns it.
    wxFont const* getFont() const { return m_font; }
    void setFont(wxFont const* font) { m_font = font; }
    wxColour const& getColour() const { return m_colour; }
    void setColour(wxColour const& colour) { m_colour = colour; }

    // Every field alike, the font by pointer (the font list gives equal fonts one object): the text editor
    // uses it to tell whether an edit changed anything.
    bool operator==(LooseText const& other) const;

private:
    wxString m_text;
    wxFont const* m_font;
    wxColour m_colour{0, 0, 0};
};

// A picture on the diagram. Copies share the toolkit's reference-counted pictures, which are never changed
// in place.
class LooseImage : public LooseObject {
public:
    // A size whose width is above 0 shows the picture rescaled to that width; otherwise it is shown as it
    // is. The height of the size is not used: the aspect ratio is kept.
    LooseImage(wxFileName const& file, wxImage const& picture, boost::posix_time::ptime const& anchorDate,
               int line, wxSize const& size, AnchorPosition position);
    // Copies share the pictures but start without drawing surfaces of their own.
    LooseImage(LooseImage const& other);
    LooseImage& operator=(LooseImage const& other);
    ~LooseImage();

    // A picture that failed to load makes an image that cannot be placed.
    bool isValid() const { return m_displayed.IsOk(); }

    // Shows the source picture scaled to the width, keeping its aspect ratio; a width of 0 or less shows it
    // unscaled. Always true.
    bool Rescale(int width);

    // The picture to draw at a zoom: the displayed picture from zoom 1 up (never enlarged), a reduced copy
    // of it below, kept until the zoom changes its width; the toolkit's null image for an invalid image.
    wxImage const& getImage(double zoom) const;

    // The surface of getImage(zoom), made on first request and kept, owned by the image, until its picture
    // changes; the caller must not destroy it.
    cairo_surface_t* getCairoSurface(double zoom) const;

    // As loaded from the user's file or the project file; this is what the file stores.
    wxImage const& getSourceImage() const { return m_source; }
    wxFileName const& getFileName() const { return m_fileName; }

private:
    wxImage m_displayed;
    wxImage m_source;
    mutable wxImage m_zoomCopy;
    wxFileName m_fileName;
    mutable cairo_surface_t* m_displayedSurface = nullptr;
    mutable cairo_surface_t* m_zoomSurface = nullptr;

    void dropSurfaces() const;
};
