#pragma once

// Pens, brushes and fonts as groups of attributes on the element that uses them. A pen is written as
// <prefix>style, <prefix>color and <prefix>width ("outline_style" ...), a brush as <prefix>style and
// <prefix>color, a font as fontface, fontpoint, fontfamily, fontstyle, fontweight and fontunderline.
// Colours use the project file's colour text, "rgb(%d, %d, %d)".
//
// The readers hand out objects of the toolkit's global pen, brush and font lists: equal requests share one
// object, the lists own them and nobody frees them. They never throw and log nothing; what a damaged file
// gives is stated with each reader.

#include <wx/font.h>
#include <wx/string.h>

class wxBrush;
class wxPen;

namespace tinyxml2 {
class XMLElement;
}

// Writes the pen's group, replacing attributes of the same names. A null or invalid pen writes nothing
// and gives false. Styles without a word (the stipple masks) are written as the empty text.
bool serializePen(tinyxml2::XMLElement* element, wxPen const* pen, wxString const& prefix);

// Null when the element has no <prefix>style: the group stands for "no pen". A style word that is not a
// pen style reads as solid, and so does "stipple", whose pattern the file does not carry. The width is the
// leading number of <prefix>width with its fraction dropped; a missing width or one that is no number
// reads as 1, a negative one as 0. A missing or malformed colour reads as black.
wxPen const* deserializePen(tinyxml2::XMLElement const* element, wxString const& prefix);

// As serializePen; brush styles without a word (stipples) are written as the empty text.
bool serializeBrush(tinyxml2::XMLElement* element, wxBrush const* brush, wxString const& prefix);

// Null when the element has no <prefix>style; otherwise as deserializePen without the width.
wxBrush const* deserializeBrush(tinyxml2::XMLElement const* element, wxString const& prefix);

// Writes the six font attributes. An invalid font writes nothing and gives false.
bool serializeChildFont(tinyxml2::XMLElement* element, wxFont const& font);

// The font of the six attributes, each missing or unknown one read as its default: empty face, 8 points
// (also for a size that is not wholly a whole number), default family, normal style and weight, not
// underlined. Never null: a font the toolkit cannot make gives the default font (see findListFont).
wxFont const* deserializeChildFont(tinyxml2::XMLElement const* element);

// The global font list's font of these values; equal requests get the same font. The list itself mistakes
// a size of 70 points for "the default size"; such fonts are made here and put in the list, so that every
// size reads back as written. A size the toolkit cannot make (below 1 point, or too large for its text
// engine) gives the program's default font: 8 points, face ARIAL_FACE_NAME, default family, normal style
// and weight, not underlined.
wxFont const* findListFont(int points, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                           bool underline, wxString const& face);
