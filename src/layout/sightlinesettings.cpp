/*
 * Holds a layout's sightline settings and converts them to and from the attributes of one XML
 * element. The constructor sets the colours and line types, while flags, spreads and units start
 * from the values in the class. Writing uses one spelling per attribute; reading also accepts an
 * older spelling without underscores. What a missing attribute means differs by setting: some keep
 * their current value, some take a fixed fallback, and the project finish and today lines are
 * reset as a group. Reading therefore depends partly on what the object held before.
 */
#include "layout/sightlinesettings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "projectfile/fonttext.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"

namespace {

// Used both by the constructor and by the reader's reset, so the two agree on the default.
wxColour const kProjectFinishColour(213, 95, 74);
wxColour const kTodayColour(164, 173, 147);

std::string sightlineColourText(wxColour const& colour)
{
    // A colour that is not valid is written as the default RgbaColour, without asking it for
    // channels. Alpha is not copied from a valid one either.
    RgbaColour rgba;
    if (colour.IsOk()) {
        rgba.red = colour.Red();
        rgba.green = colour.Green();
        rgba.blue = colour.Blue();
    }
    return colorToString(rgba);
}

// Every colour is written, so a missing one keeps what the settings had rather than turning black.
void readColour(char const* text, wxColour& colour)
{
    if (text == nullptr)
        return;
    RgbaColour const rgba = stringToColor(text);
    // Only three channels are passed on, so a colour read from a file is opaque.
    colour = wxColour(rgba.red, rgba.green, rgba.blue);
}

// Older files wrote "on" for a shown line.
bool flagFromText(char const* text)
{
    // The comparison is exact: "True" or "1" reads as false, and so does a missing text.
    return text != nullptr && (std::string(text) == "true" || std::string(text) == "on");
}

// Only a missing attribute keeps the flag; a text that is present but not recognised turns it off.
void readFlag(char const* text, bool& flag)
{
    if (text != nullptr)
        flag = flagFromText(text);
}

void readUnit(char const* text, schedule::BaseUnit& unit)
{
    if (text != nullptr)
        unit = textToBaseUnit(text);
}

// The fallback replaces a missing attribute only. One that is present but empty gives an empty
// line type.
wxString lineTypeOr(char const* text, char const* fallback)
{
    return wxString::FromUTF8(text != nullptr ? text : fallback);
}

// The leading digits after an optional sign, as the C library's atoi reads them, limited to 1..INT_MAX: a
// long run of digits cannot overflow, and a grid drawn every 0 or fewer units would never advance.
int spreadFromText(char const* text)
{
    if (text == nullptr)
        return 1;
    // strtol stops at its own limits instead of overflowing, and the clamp runs on the long before
    // it is narrowed to int. So "12abc" gives 12, while "-3" and a text without digits give 1.
    long const value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, 1, INT_MAX));
}

char const* visibilityText(SightlineSettings::NonWorkVisibility visibility)
{
    switch (visibility) {
    case SightlineSettings::PerActivity:
        return "PerActivity";
    case SightlineSettings::Shared:
        return "Shared";
    }
    // Reached only by a number outside the enum, which an int-based enum can hold; the writer then
    // leaves the attribute out.
    return nullptr;
}

} // namespace

SightlineSettings::SightlineSettings()
    : nonWorkBackgroundColour(0, 0, 0), nonWorkBorderColour(0, 0, 0), projectStartColour(110, 170, 110),
      projectStartLineType("Dotted"), projectFinishColour(kProjectFinishColour),
      projectFinishLineType("Dotted"), dataDateColour(0, 174, 250), dataDateLineType("Dotted"),
      todayColour(kTodayColour), todayLineType("Dotted"), majorLineType("Short Dash"),
      minorLineType("Dotted"), majorColour(255, 128, 0), minorColour(255, 166, 77)
{
}

wxColour SightlineSettings::getUpdateHighlight() const
{
    // The sum is computed as int, so it can pass 255 and be capped rather than wrap. The default
    // data date colour 0, 174, 250 becomes 100, 255, 255.
    auto lighter = [](unsigned char channel) {
        return static_cast<unsigned char>(std::min(channel + 100, 255));
    };
    return wxColour(lighter(dataDateColour.Red()), lighter(dataDateColour.Green()),
                    lighter(dataDateColour.Blue()), 255);
}

bool SightlineSettings::serializeSightline(tinyxml2::XMLElement* layoutElement) const
{
    // The new element belongs to the document, so the layout element must already be part of one.
    // It is attached at the end, once its attributes are set.
    tinyxml2::XMLElement* element = layoutElement->GetDocument()->NewElement("sightlines");
    auto flag = [element](char const* name, bool value) {
        element->SetAttribute(name, flagToText(value).c_str());
    };
    auto colour = [element](char const* name, wxColour const& value) {
        element->SetAttribute(name, sightlineColourText(value).c_str());
    };
    auto text = [element](char const* name, wxString const& value) {
        // The temporary string lives until the call returns, and tinyxml2 keeps its own copy of
        // the value.
        element->SetAttribute(name, value.utf8_string().c_str());
    };
    auto unit = [element](char const* name, schedule::BaseUnit value) {
        element->SetAttribute(name, baseUnitToText(value).c_str());
    };

    // These names must match the first name given for each setting in deserialize, or a saved
    // value would not be found again.
    flag("project_start", projectStartShown);
    colour("project_start_color", projectStartColour);
    text("project_start_line_type", projectStartLineType);
    flag("project_finish", projectFinishShown);
    colour("project_finish_color", projectFinishColour);
    text("project_finish_line_type", projectFinishLineType);
    flag("data_date", dataDateShown);
    colour("data_date_color", dataDateColour);
    text("data_date_line_type", dataDateLineType);
    flag("today", todayShown);
    colour("today_color", todayColour);
    text("today_line_type", todayLineType);
    flag("major", majorShown);
    // The spread is written as it stands; the limit of at least 1 is applied only on reading.
    element->SetAttribute("major_spread", majorSpread);
    text("major_line_type", majorLineType);
    unit("major_unit", majorUnit);
    colour("major_color", majorColour);
    flag("minor", minorShown);
    element->SetAttribute("minor_spread", minorSpread);
    text("minor_line_type", minorLineType);
    unit("minor_unit", minorUnit);
    colour("minor_color", minorColour);
    if (char const* visibility = visibilityText(nonWorkVisibility))
        element->SetAttribute("nonwork_visibility", visibility);
    colour("nonwork_background", nonWorkBackgroundColour);
    colour("nonwork_border", nonWorkBorderColour);

    layoutElement->InsertEndChild(element);
    return true;
}

bool SightlineSettings::deserialize(tinyxml2::XMLElement const* element, QuorvalVersion const& version)
{
    // No element: the settings stay as they are.
    if (element == nullptr)
        return true;
    // Takes both spellings of an attribute. Names that are a single word, such as today or major,
    // have just one and are read directly.
    auto attribute = [element](char const* name, char const* olderName) {
        return firstAttribute(element, name, olderName);
    };

    // Files before the lines and grids existed carry only the non-work shading.
    if (version >= wxString("0.20")) {
        // The attributes the writer always emits keep the current value when missing; the absent line types
        // take the texts older files meant by leaving them out.
        readFlag(attribute("project_start", "projectstart"), projectStartShown);
        readColour(attribute("project_start_color", "projectstartcolor"), projectStartColour);
        projectStartLineType =
            lineTypeOr(attribute("project_start_line_type", "projectstartlinetype"), "Dotted");

        char const* finish = attribute("project_finish", "projectfinish");
        char const* finishColour = attribute("project_finish_color", "projectfinishcolor");
        char const* finishLineType = attribute("project_finish_line_type", "projectfinishlinetype");
        // All three attributes count as one group. If just one is missing, the other two are
        // ignored and the line is hidden with its default look, even if it was shown before.
        if (finish != nullptr && finishColour != nullptr && finishLineType != nullptr) {
            projectFinishShown = flagFromText(finish);
            readColour(finishColour, projectFinishColour);
            projectFinishLineType = wxString::FromUTF8(finishLineType);
        } else {
            projectFinishShown = false;
            projectFinishColour = kProjectFinishColour;
            projectFinishLineType = "Dotted";
        }

        readFlag(attribute("data_date", "datadate"), dataDateShown);
        readColour(attribute("data_date_color", "datadatecolor"), dataDateColour);
        // The fallback is "Solid" although a new object starts with "Dotted", so a file without
        // this attribute changes the line type.
        dataDateLineType = lineTypeOr(attribute("data_date_line_type", "datadatelinetype"), "Solid");

        char const* today = element->Attribute("today");
        char const* todayColourText = attribute("today_color", "todaycolor");
        char const* todayLineTypeText = attribute("today_line_type", "todaylinetype");
        // Follows the same all-or-nothing rule as the project finish line.
        if (today != nullptr && todayColourText != nullptr && todayLineTypeText != nullptr) {
            todayShown = flagFromText(today);
            readColour(todayColourText, todayColour);
            todayLineType = wxString::FromUTF8(todayLineTypeText);
        } else {
            todayShown = false;
            todayColour = kTodayColour;
            todayLineType = "Dotted";
        }

        readFlag(element->Attribute("major"), majorShown);
        // A missing spread becomes 1 whatever the object held, whereas a missing unit or colour
        // keeps its current value.
        majorSpread = spreadFromText(attribute("major_spread", "majorspread"));
        // Without the attribute the line type becomes empty; the constructor's "Short Dash" does
        // not survive.
        majorLineType = lineTypeOr(attribute("major_line_type", "majorlinetype"), "");
        readUnit(attribute("major_unit", "majorunit"), majorUnit);
        readColour(attribute("major_color", "majorcolor"), majorColour);

        readFlag(element->Attribute("minor"), minorShown);
        minorSpread = spreadFromText(attribute("minor_spread", "minorspread"));
        minorLineType = lineTypeOr(attribute("minor_line_type", "minorlinetype"), "");
        readUnit(attribute("minor_unit", "minorunit"), minorUnit);
        readColour(attribute("minor_color", "minorcolor"), minorColour);
    }

    // Files from before the choice existed shaded the shared non-work time only.
    if (char const* visibility = element->Attribute("nonwork_visibility")) {
        // A word that is neither of the two leaves the current mode alone; only a missing
        // attribute selects Shared, which differs from the PerActivity a new object starts with.
        if (std::string(visibility) == "PerActivity")
            nonWorkVisibility = PerActivity;
        else if (std::string(visibility) == "Shared")
            nonWorkVisibility = Shared;
    } else {
        nonWorkVisibility = Shared;
    }

    // Read outside the version test, because the shading colours can occur in files of every
    // version.
    readColour(attribute("nonwork_background", "nonworkbackground"), nonWorkBackgroundColour);
    readColour(attribute("nonwork_border", "nonworkborder"), nonWorkBorderColour);
    return true;
}
