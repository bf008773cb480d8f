#include "reports/printerorigin.h"

#include <gtk/gtk.h>
#include <wx/dc.h>
#include <wx/gtk/print.h>

wxPoint2DDouble printerOriginCorrection(int orientation, double top, double bottom, double left, double right)
{
    // Where the toolkit put the origin, in the turned page's own directions.
    double x = left, y = top;
    switch (orientation) {
    case GTK_PAGE_ORIENTATION_LANDSCAPE:
        x = bottom, y = left;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
        x = right, y = bottom;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
        x = top, y = right;
        break;
    default:
        break;
    }
    // The device context took back the left and top margins.
    return wxPoint2DDouble(left - x, top - y);
}

namespace {

// The printer device context keeps its print data (and through it the toolkit's print context) to itself
// and its subclasses; a subclass names the accessor for us.
struct PrinterDataAccess : wxGtkPrinterDCImpl {
    static wxPrintData& of(wxGtkPrinterDCImpl& printer)
    {
        wxPrintData& (wxGtkPrinterDCImpl::*const data)() = &PrinterDataAccess::GetPrintData;
        return (printer.*data)();
    }
};

} // namespace

wxPoint2DDouble printerOriginCorrection(wxDC& dc)
{
    auto* const printer = wxDynamicCast(dc.GetImpl(), wxGtkPrinterDCImpl);
    if (printer == nullptr)
        return wxPoint2DDouble(0, 0);
    auto* const native = wxDynamicCast(PrinterDataAccess::of(*printer).GetNativeData(), wxGtkPrintNativeData);
    GtkPrintContext* const context = native != nullptr ? native->GetPrintContext() : nullptr;
    GtkPageSetup* const setup = context != nullptr ? gtk_print_context_get_page_setup(context) : nullptr;
    if (setup == nullptr)
        return wxPoint2DDouble(0, 0);
    return printerOriginCorrection(gtk_page_setup_get_orientation(setup),
                                   gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS),
                                   gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS),
                                   gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS),
                                   gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS));
}
