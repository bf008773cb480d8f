#pragma once

// Answers a modal dialog the code under test shows, by driving it through a function.

#include <functional>

#include <wx/modalhook.h>
#include <wx/testing.h>

template <class Dialog> class Drive : public wxExpectModalBase<Dialog, Drive<Dialog>> {
public:
    explicit Drive(std::function<int(Dialog*)> drive) : m_drive(std::move(drive)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return m_drive(dialog); }

private:
    std::function<int(Dialog*)> m_drive;
};
