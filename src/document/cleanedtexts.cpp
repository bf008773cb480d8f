/*
 * Builds the translated messages about removed control characters, for a list of activities or for
 * one typed text, both naming the kind of text through cleanedTextName.
 */
#include "document/cleanedtexts.h"

#include <algorithm>

#include <wx/translation.h>

#include "model/showntext.h"

wxString cleanedTextName(CleanedText text)
{
    switch (text) {
    case CleanedText::Id:
        return _("ID");
    case CleanedText::Description:
        return _("description");
    case CleanedText::Notes:
        return _("notes");
    // Leaves the switch to share the last return with any value outside the enumerators.
    case CleanedText::UserDefinedField:
        break;
    }
    return _("a user-defined field");
}

wxString cleanedTypedTextMessage(wxString const& activityId, CleanedText what, wxString const& typed,
                                 wxString const& kept)
{
    // Only the typed text goes through visibleUnstorable, since the kept one has already lost
    // those characters.
    return wxString::Format(
        _("A project file cannot keep control characters, so they were removed from the %s "
          "typed for activity %s:\n\n%s\nis now\n%s"),
        cleanedTextName(what), activityId, shownText(visibleUnstorable(typed)), shownText(kept));
}

wxString cleanedTextsCaption()
{
    return _("Control Characters Removed");
}

wxString cleanedTextsMessage(std::vector<CleanedActivity> const& cleaned)
{
    wxString message = _("A project file cannot keep control characters, so they were removed from these "
                         "activities' texts:") +
                       "\n";
    // Bounds the message's length: 25 activities give 20 lines and "and 5 more.", while exactly 20
    // give no closing line.
    std::size_t const shown = std::min<std::size_t>(cleaned.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) {
        CleanedActivity const& record = cleaned[i];
        wxString line = "\n" + record.id + ": ";
        for (std::size_t k = 0; k < record.texts.size(); ++k)
            line += (k == 0 ? "" : ", ") + cleanedTextName(record.texts[k]);
        // An empty previousId adds nothing; otherwise the old ID helps the user recognise the
        // activity.
        if (!record.previousId.empty())
            line += wxString::Format(_(" (the ID was %s)"), record.previousId);
        message += line;
    }
    if (cleaned.size() > shown)
        message += "\n" + wxString::Format(_("and %zu more."), cleaned.size() - shown);
    return message;
}
