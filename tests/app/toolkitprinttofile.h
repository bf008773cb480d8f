#pragma once

// Prints through the toolkit's own print dialog as a user does with Print to File: the program's print
// settings name the file printer and the file, the dialog comes up, and once it shows that printer selected
// it is answered with Print. Only the file backend is loaded: the CUPS backend would wait for a print server
// and a system message bus that a test display does not have. GTK picks no virtual printer (the file
// printer is one) when printing without its dialog, so the dialog is the only way to a file.
//
// A dialog that never selects the printer is cancelled after a while, so that a test fails instead of
// hanging.

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>

class ToolkitPrintToFile {
public:
    // Points the print settings at the file printer and the file, in the file format the dialog offers
    // ("pdf" or "ps"), for as long as this object lives.
    ToolkitPrintToFile(wxPrintData& printData, std::string const& file, char const* format = "pdf")
        : m_printData(printData)
    {
        gchar* backends = nullptr;
        g_object_get(gtk_settings_get_default(), "gtk-print-backends", &backends, nullptr);
        m_backends = backends != nullptr ? backends : "";
        g_free(backends);
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);

        m_printer = m_printData.GetPrinterName();
        m_paper = m_printData.GetPaperId();
        m_printData.SetPrinterName(wxString::FromUTF8(filePrinterName()));
        m_printData.SetPaperId(wxPAPER_A4);
        m_printData.ConvertToNative();
        gchar* const uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        gtk_print_settings_set(config(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        gtk_print_settings_set(config(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format);
        g_free(uri);
    }
    ~ToolkitPrintToFile()
    {
        m_printData.SetPrinterName(m_printer);
        m_printData.SetPaperId(m_paper);
        m_printData.ConvertToNative();
        gtk_print_settings_unset(config(), GTK_PRINT_SETTINGS_OUTPUT_URI);
        gtk_print_settings_unset(config(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", m_backends.c_str(), nullptr);
    }

    // Runs the print, answering the toolkit's print dialog; the printer the dialog had selected when it was
    // answered, empty when no dialog came or none was selected in time.
    std::string run(std::function<void()> const& print)
    {
        m_answered.clear();
        m_ticks = 0;
        guint const timer = g_timeout_add(50, &ToolkitPrintToFile::answer, this);
        print();
        if (m_ticks >= 0)
            g_source_remove(timer);
        return m_answered;
    }

    // The file printer's name, in the language the toolkit speaks.
    static char const* filePrinterName() { return g_dgettext("gtk30", "Print to File"); }

private:
    GtkPrintSettings* config()
    {
        return static_cast<wxGtkPrintNativeData*>(m_printData.GetNativeData())->GetPrintConfig();
    }

    static gboolean answer(gpointer data)
    {
        auto* const self = static_cast<ToolkitPrintToFile*>(data);
        ++self->m_ticks;
        bool answered = false;
        GList* const windows = gtk_window_list_toplevels();
        for (GList* node = windows; node != nullptr && !answered; node = node->next) {
            if (!GTK_IS_PRINT_UNIX_DIALOG(node->data) || !gtk_widget_get_visible(GTK_WIDGET(node->data)))
                continue;
            GtkPrinter* const printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(node->data));
            // About fifteen seconds for the printer list.
            bool const givenUp = self->m_ticks > 300;
            if (printer == nullptr && !givenUp)
                continue;
            if (printer != nullptr)
                self->m_answered = gtk_printer_get_name(printer);
            gtk_dialog_response(GTK_DIALOG(node->data), printer != nullptr ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
            answered = true;
        }
        g_list_free(windows);
        if (!answered)
            return G_SOURCE_CONTINUE;
        // The source ends itself here; run() must not remove it again.
        self->m_ticks = -1;
        return G_SOURCE_REMOVE;
    }

    wxPrintData& m_printData;
    wxString m_printer;
    wxPaperSize m_paper = wxPAPER_NONE;
    std::string m_backends;
    std::string m_answered;
    int m_ticks = 0;
};
