#pragma once

// What the exchange engines ask of the user, answered for the benchmarks: every file chooser with the path
// the benchmark sets, every question with no; errors go to stderr, nothing else is shown.

#include <cstdio>
#include <memory>

#include <wx/string.h>

#include "exchangeoptions/exchangeui.h"

namespace benchproject {

class ChosenFileUi : public ExchangeUi {
public:
    void showError(wxString const& caption, wxString const& text) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
    }
    void showMessage(wxString const&, wxString const&) override {}
    bool askYesNo(wxString const&, wxString const&) override { return false; }
    bool chooseSaveFile(wxString const&, wxString const&, wxString& chosen) override
    {
        chosen = path;
        return true;
    }
    bool chooseOpenFile(wxString const&, wxString const&, wxString& chosen) override
    {
        chosen = path;
        return true;
    }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        return std::make_unique<Quiet>();
    }

    wxString path;

private:
    class Quiet : public ExchangeProgress {
    public:
        void update(int, wxString const&) override {}
    };
};

} // namespace benchproject
