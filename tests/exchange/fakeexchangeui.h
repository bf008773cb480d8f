#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "exchangeoptions/exchangeui.h"

// Answers file choices with a fixed path (or cancels), questions with a fixed answer, and records every box
// that would have been shown as "caption: text".
class FakeExchangeUi : public ExchangeUi {
public:
    wxString path;
    bool cancel = false;
    bool yes = true;
    // Run when a file is chosen, so that a test can make the choice itself fail.
    std::function<void()> onChoose;
    std::vector<wxString> boxes;
    std::vector<int> progress;
    int progressMaximum = -1;

    void showError(wxString const& caption, wxString const& text) override
    {
        boxes.push_back(caption + ": " + text);
    }
    void showMessage(wxString const& caption, wxString const& text) override
    {
        boxes.push_back(caption + ": " + text);
    }
    bool askYesNo(wxString const& caption, wxString const& text) override
    {
        boxes.push_back(caption + ": " + text);
        return yes;
    }
    bool chooseSaveFile(wxString const&, wxString const&, wxString& chosen) override
    {
        return choose(chosen);
    }
    bool chooseOpenFile(wxString const&, wxString const&, wxString& chosen) override
    {
        return choose(chosen);
    }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int maximum) override
    {
        progressMaximum = maximum;
        return std::make_unique<Progress>(progress);
    }

private:
    class Progress : public ExchangeProgress {
    public:
        explicit Progress(std::vector<int>& values) : m_values(values) {}
        void update(int value, wxString const&) override { m_values.push_back(value); }

    private:
        std::vector<int>& m_values;
    };

    bool choose(wxString& chosen)
    {
        if (onChoose) {
            onChoose();
        }
        if (cancel) {
            return false;
        }
        chosen = path;
        return true;
    }
};

// Installs a fake for the life of the object.
class ScopedFakeExchangeUi {
public:
    ScopedFakeExchangeUi() : m_previous(setExchangeUi(ui)) {}
    ~ScopedFakeExchangeUi() { setExchangeUi(m_previous); }

    std::shared_ptr<FakeExchangeUi> ui = std::make_shared<FakeExchangeUi>();

private:
    std::shared_ptr<ExchangeUi> m_previous;
};
