#pragma once

// Picks a colour in the toolkit's colour chooser. The colour dialog hands back what its GTK selection holds:
// the expectation puts the user's pick there.

#include <gtk/gtk.h>
#include <wx/colordlg.h>
#include <wx/testing.h>

class PickColour : public wxExpectModalBase<wxColourDialog, PickColour> {
public:
    explicit PickColour(wxColour colour, int answer = wxID_OK) : m_colour(colour), m_answer(answer) {}

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkColorSelection* selection = GTK_COLOR_SELECTION(
            gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog->m_widget)));
        GdkRGBA const rgba{m_colour.Red() / 255.0, m_colour.Green() / 255.0, m_colour.Blue() / 255.0, 1.0};
        gtk_color_selection_set_current_rgba(selection, &rgba);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return m_answer;
    }

private:
    wxColour m_colour;
    int m_answer;
};
