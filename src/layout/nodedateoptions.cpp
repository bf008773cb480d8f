#include "layout/nodedateoptions.h"

NodeDateOptions const HiddenNodeDate;

wxString NodeDateOptions::alignmentString() const
{
    switch (alignment) {
    case Right:
        return "Right";
    case Bottom:
        return "Bottom";
    case Left:
        return "Left";
    case Top:
    default:
        return "Top";
    }
}

bool NodeDateOptions::operator==(NodeDateOptions const& other) const
{
    return shown == other.shown && alignment == other.alignment && font == other.font &&
           foregroundColour == other.foregroundColour;
}
