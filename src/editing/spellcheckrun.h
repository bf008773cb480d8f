#pragma once

// Tools > Spell Checker: the descriptions of the activities a view shows, checked one by one with the
// spell-check dialog answering the engine.

class EditingView;
class wxSpellCheckEngineInterface;
class wxWindow;

// The message a spell check gives when the engine is not loaded; true when it was shown.
bool report_spelling_engine_missing(wxSpellCheckEngineInterface const* engine, wxWindow* parent);

// Checks every description in display order and submits one command for each description the user
// corrected. The activities are taken before the first question, so the commands, which may reorder what
// the view shows, cannot make the walk skip or repeat one; their updates are applied once at the end.
// Without an engine it only says so.
void spell_check_descriptions(EditingView& view, wxSpellCheckEngineInterface* engine);
