#pragma once
// The Format window over a project view: the view's side of what the window asks, and the opener that the
// view's Format items, context menus and timescale call.

#include "format/formathost.h"

class ProjectView;

class ViewFormatHost : public FormatHost {
public:
    explicit ViewFormatHost(ProjectView& view) : m_view(view) {}

    CommandContext* formatContext() override;
    wxCommandProcessor* formatCommandProcessor() override;
    std::shared_ptr<LayoutData> formatLayout() const override;
    void formatUpdateFreeze() override;
    void formatUpdateThaw() override;
    ScheduleVisualizer* formatVisualizer() override;
    void formatTimescaleChanged() override;
    void formatTableWidthChanged(int pixels) override;
    bool formatEditColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent) override;

private:
    ProjectView& m_view;
};

// Makes the Format window the one the view's openers show.
void installFormatWindow();
