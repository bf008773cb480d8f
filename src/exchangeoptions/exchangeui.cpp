/*
 * Keeps the one ExchangeUi that the import and export code talks to, starting with a headless one
 * that logs messages and declines every question.
 */
#include "exchangeoptions/exchangeui.h"

#include <glog/logging.h>

namespace {

class QuietProgress : public ExchangeProgress {
public:
    void update(int, wxString const&) override {}
};

// Without a display nobody can answer: messages are logged, choices and questions cancelled.
class HeadlessExchangeUi : public ExchangeUi {
public:
    void showError(wxString const& caption, wxString const& text) override
    {
        LOG(ERROR) << caption.utf8_string() << ": " << text.utf8_string();
    }
    void showMessage(wxString const& caption, wxString const& text) override
    {
        LOG(INFO) << caption.utf8_string() << ": " << text.utf8_string();
    }
    bool askYesNo(wxString const& caption, wxString const& text) override
    {
        LOG(WARNING) << caption.utf8_string() << ": " << text.utf8_string() << " (answered no)";
        return false;
    }
    // The path is left untouched, so callers must go by the result.
    bool chooseSaveFile(wxString const&, wxString const&, wxString&) override { return false; }
    bool chooseOpenFile(wxString const&, wxString const&, wxString&) override { return false; }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        return std::make_unique<QuietProgress>();
    }
};

// Built on first use, so it is ready even when called during static initialisation.
std::shared_ptr<ExchangeUi>& installed()
{
    static std::shared_ptr<ExchangeUi> ui = std::make_shared<HeadlessExchangeUi>();
    return ui;
}

} // namespace

ExchangeUi& exchangeUi()
{
    return *installed();
}

std::shared_ptr<ExchangeUi> setExchangeUi(std::shared_ptr<ExchangeUi> ui)
{
    if (!ui) {
        ui = std::make_shared<HeadlessExchangeUi>();
    }
    // After the swap the parameter holds the previous implementation. References from exchangeUi
    // do not keep it alive, so hold on to the returned pointer while any are in use.
    installed().swap(ui);
    return ui;
}
