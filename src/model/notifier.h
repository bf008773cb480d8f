#pragma once

#include <memory>

#include <wx/string.h>

// How the model tells the user something it cannot leave to a return value (a loop found while scheduling).
// The model stays headless: the application installs a notifier that shows a message box; without one the
// message goes to the log, and tests install their own to see what would have been shown.
class ModelNotifier {
public:
    virtual ~ModelNotifier() = default;
    virtual void showMessage(wxString const& caption, wxString const& text) = 0;
};

// The installed notifier, or one that logs when none is installed.
ModelNotifier& modelNotifier();
// Installs a notifier (null restores the logging one) and answers the one it replaces.
std::shared_ptr<ModelNotifier> setModelNotifier(std::shared_ptr<ModelNotifier> notifier);

// While it lives, what the model would tell goes to the log alone: for a run whose outcome a later run tells
// the user (an import's trial schedule before the window's own).
class ModelNotifierSilenced {
public:
    ModelNotifierSilenced() : m_replaced(setModelNotifier(nullptr)) {}
    ~ModelNotifierSilenced() { setModelNotifier(m_replaced); }
    ModelNotifierSilenced(ModelNotifierSilenced const&) = delete;
    ModelNotifierSilenced& operator=(ModelNotifierSilenced const&) = delete;

private:
    std::shared_ptr<ModelNotifier> m_replaced;
};
