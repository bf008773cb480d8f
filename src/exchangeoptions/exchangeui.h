#pragma once

#include <memory>

#include <wx/string.h>

// What the import and export engines ask of the user: file choices, questions, messages and progress.
// The engines stay headless: the application installs an implementation made of the toolkit's dialogs on
// its main frame; without one, messages go to the log, file choices and questions are cancelled, and
// progress is not shown. Tests install their own to answer and to see what would have been shown.
class ExchangeProgress {
public:
    virtual ~ExchangeProgress() = default;
    // Moves the bar (0 to the maximum it was made with) and, when not empty, changes the message.
    virtual void update(int value, wxString const& message = wxString()) = 0;
    // Whether the user asked, by the time of the last update, to stop the work; only a progress begun as one
    // that can be cancelled is ever asked to stop.
    virtual bool cancelled() const { return false; }
};

class ExchangeUi {
public:
    virtual ~ExchangeUi() = default;

    // A message box with an OK button and the error icon.
    virtual void showError(wxString const& caption, wxString const& text) = 0;
    // A message box with an OK button and no icon.
    virtual void showMessage(wxString const& caption, wxString const& text) = 0;
    // A yes/no question; true for yes.
    virtual bool askYesNo(wxString const& caption, wxString const& text) = 0;
    // The modal save dialog (confirming an overwrite) and the open dialog: true with the chosen path, false
    // when the user cancels.
    virtual bool chooseSaveFile(wxString const& title, wxString const& wildcard, wxString& path) = 0;
    virtual bool chooseOpenFile(wxString const& title, wxString const& wildcard, wxString& path) = 0;
    // An application-modal progress dialog that lives as long as the object returned.
    virtual std::unique_ptr<ExchangeProgress> beginProgress(wxString const& title, wxString const& message,
                                                           int maximum) = 0;
    // The same with a Cancel button, for work the user may stop (the work then asks `cancelled` after each
    // update and ends without a result). Where nobody can press one, the progress is the plain one.
    virtual std::unique_ptr<ExchangeProgress> beginCancellableProgress(wxString const& title,
                                                                       wxString const& message, int maximum)
    {
        return beginProgress(title, message, maximum);
    }
};

// The installed implementation, or the headless one when none is installed.
ExchangeUi& exchangeUi();
// Installs an implementation (null restores the headless one) and answers the one it replaces.
std::shared_ptr<ExchangeUi> setExchangeUi(std::shared_ptr<ExchangeUi> ui);
