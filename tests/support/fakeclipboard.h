#pragma once

// A clipboard for the project view's Cut, Copy and Paste that keeps what it takes in the test's memory, or
// refuses to open or to take anything.

#include <memory>
#include <string>

#include <wx/clipbrd.h>

#include "view/activitydataobject.h"

// A clipboard that keeps what it takes, or refuses to open or to take anything.
class FakeClipboard : public wxClipboardBase {
public:
    bool Open() override
    {
        if (!opens)
            return false;
        open = true;
        return true;
    }
    void Close() override { open = false; }
    bool IsOpened() const override { return open; }
    bool AddData(wxDataObject* data) override
    {
        if (!takes)
            return false;
        held.reset(data);
        return true;
    }
    bool SetData(wxDataObject* data) override { return AddData(data); }
    bool IsSupported(wxDataFormat const& format) override
    {
        return held && held->IsSupported(format, wxDataObject::Get);
    }
    bool GetData(wxDataObject& data) override
    {
        auto const* const bundle = dynamic_cast<SimpleActivityDataObject const*>(held.get());
        if (bundle == nullptr)
            return false;
        bundle->generateXml();
        std::string const& text = bundle->xmlText();
        return data.SetData(activity_data_format(), text.size(), text.data());
    }
    void Clear() override { held.reset(); }

    bool opens = true;
    bool takes = true;
    bool open = false;
    std::unique_ptr<wxDataObject> held;
};

