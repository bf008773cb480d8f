/*
 * Keeps one application shell pointer and one optional message box handler for the process; a set
 * handler answers each message box request, otherwise a real dialog is shown.
 */
#include "document/shell.h"

#include "controls/messageboxdialog.h"
#include "document/messagebox.h"

namespace {

ApplicationShell* g_shell = nullptr;
MessageBoxHandler g_messageBoxHandler;

} // namespace

ApplicationShell* applicationShell()
{
    return g_shell;
}

void setApplicationShell(ApplicationShell* shell)
{
    g_shell = shell;
}

int showMessageBox(wxString const& message, wxString const& caption, long style, wxWindow* parent)
{
    if (g_messageBoxHandler)
        return g_messageBoxHandler(message, caption, style, parent);
    MessageBoxDialog box(parent, message, caption, style);
    return box.showAndAnswer();
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    // The old handler is moved out before the slot is overwritten, so a caller can put it back
    // later.
    MessageBoxHandler previous = std::move(g_messageBoxHandler);
    g_messageBoxHandler = std::move(handler);
    return previous;
}
