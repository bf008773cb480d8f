#pragma once

// The menu handlers' log lines: "Entering View > Barchart" on the way in, "Leaving View > Barchart" on the
// way out, however the handler leaves. `leaving` names the item on the way out where that line spells it
// differently.

#include <utility>

#include <glog/logging.h>
#include <wx/string.h>

class MenuLog {
public:
    explicit MenuLog(wxString item, wxString leaving = wxString())
        : m_leaving(leaving.empty() ? item : std::move(leaving))
    {
        LOG(INFO) << "Entering " << item;
    }
    ~MenuLog() { LOG(INFO) << "Leaving " << m_leaving; }
    MenuLog(MenuLog const&) = delete;
    MenuLog& operator=(MenuLog const&) = delete;

private:
    wxString m_leaving;
};
