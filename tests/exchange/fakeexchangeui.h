#pragma once

#include <functional>
#include <memory>
#include <utility>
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
    // For each progress begun, in order: its message and where its values start in `progress`.
    std::vector<std::pair<wxString, std::size_t>> progressesBegun;
    int progressMaximum = -1;
    // A progress that can be cancelled is cancelled by the user at this update (counted from 1); 0: never.
    int cancelAtUpdate = 0;
    bool cancellable = false;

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
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const& message,
                                                    int maximum) override
    {
        progressesBegun.emplace_back(message, progress.size());
        progressMaximum = maximum;
        return std::make_unique<Progress>(progress);
    }
    std::unique_ptr<ExchangeProgress> beginCancellableProgress(wxString const&, wxString const& message,
                                                               int maximum) override
    {
        progressesBegun.emplace_back(message, progress.size());
        progressMaximum = maximum;
        cancellable = true;
        return std::make_unique<Progress>(progress, cancelAtUpdate);
    }

private:
    class Progress : public ExchangeProgress {
    public:
        explicit Progress(std::vector<int>& values, int cancelAt = 0) : m_values(values), m_cancelAt(cancelAt) {}
        void update(int value, wxString const&) override
        {
            m_values.push_back(value);
            m_cancelled = m_cancelled || ++m_updates == m_cancelAt;
        }
        bool cancelled() const override { return m_cancelled; }

    private:
        std::vector<int>& m_values;
        int m_cancelAt;
        int m_updates = 0;
        bool m_cancelled = false;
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
