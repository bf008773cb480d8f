/*
 * Checks the SDEF export options: their defaults, and the code fields that can be mapped. Each
 * field has two spellings, a display name matched exactly and a stream word without spaces that is
 * read regardless of case. The two are not interchangeable, so the tests convert each one in both
 * directions and also try near misses.
 */
#include "exchangeoptions/sdefoptions.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

using namespace qvlexp;

TEST(SdefExportOptions, NewOptionsAllowEverythingAndMapNothing)
{
    std::unique_ptr<ExportOptions> const options = std::make_unique<SdefExportOptions>();
    EXPECT_EQ(options->format(), EXPORT_SDEF);
    // The cast is valid because the object was made as SdefExportOptions just above.
    auto const& sdef = static_cast<SdefExportOptions const&>(*options);
    EXPECT_TRUE(sdef.yearless_holidays && sdef.alphanumeric_calendar_codes && sdef.alphanumeric_activity_ids &&
                sdef.negative_lag && sdef.extended_constraint_types);
    EXPECT_TRUE(sdef.project_identifier.empty() && sdef.project_name.empty() && sdef.contractor_name.empty() &&
                sdef.contract_number.empty());
    EXPECT_TRUE(sdef.code_mapping.empty());
}

TEST(SdefExportOptions, CodeFieldNamesWidthsAndStreamTexts)
{
    // The stream word cannot always be had by dropping spaces from the name: "Mod/Claim Code" is
    // written "ModOrClaimCode".
    struct Case {
        SdefCodeMappingId id;
        char const* name;
        int width;
        char const* stream;
    } const cases[] = {
        {SDEF_WORKERS_PER_DAY, "Workers Per Day", 3, "WorkersPerDay"},
        {SDEF_RESPONSIBILITY_CODE, "Responsibility Code", 4, "ResponsibilityCode"},
        {SDEF_WORK_AREA_CODE, "Work Area Code", 4, "WorkAreaCode"},
        {SDEF_MOD_OR_CLAIM_CODE, "Mod/Claim Code", 6, "ModOrClaimCode"},
        {SDEF_BID_ITEM_CODE, "Bid Item Code", 6, "BidItemCode"},
        {SDEF_PHASE_OF_WORK_CODE, "Phase of Work Code", 2, "PhaseOfWorkCode"},
        {SDEF_CATEGORY_OF_WORK_CODE, "Category of Work Code", 1, "CategoryOfWorkCode"},
        {SDEF_FEATURE_OF_WORK, "Feature of Work", 30, "FeatureOfWork"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SdefExportOptions::codeMappingString(c.id), c.name);
        EXPECT_EQ(SdefExportOptions::codeMappingFromString(c.name), c.id);
        EXPECT_EQ(SdefExportOptions::codeMappingMaximumLength(c.id), c.width);
        std::ostringstream out;
        out << c.id;
        EXPECT_EQ(out.str(), c.stream);
        std::istringstream in(out.str());
        // Starts at no field, so a read that succeeds without storing anything would fail the
        // comparison.
        SdefCodeMappingId read = SDEF_NO_CODE_FIELD;
        EXPECT_TRUE(in >> read);
        EXPECT_EQ(read, c.id);
    }
}

TEST(SdefExportOptions, UnknownFieldsAndNames)
{
    // None of these is a mapped field; each must give an empty name and width 0.
    for (int id : {0, 9, -1}) {
        EXPECT_EQ(SdefExportOptions::codeMappingString(SdefCodeMappingId(id)), "");
        EXPECT_EQ(SdefExportOptions::codeMappingMaximumLength(SdefCodeMappingId(id)), 0);
        std::ostringstream out;
        // Writing an unknown field adds no text and leaves the stream usable.
        EXPECT_TRUE(out << SdefCodeMappingId(id));
        EXPECT_EQ(out.str(), "");
    }
    // Display names match exactly, case and spaces included.
    for (char const* name : {"Workers per day", " Workers Per Day", "Workers Per Day ", "", "WorkersPerDay"})
        EXPECT_EQ(SdefExportOptions::codeMappingFromString(name), SDEF_NO_CODE_FIELD) << name;
}

TEST(SdefExportOptions, StreamWordsIgnoreCaseAndRefuseOthers)
{
    SdefCodeMappingId id = SDEF_NO_CODE_FIELD;
    // Two spellings of one field in different case, then a word that is only the beginning of it.
    std::istringstream words("featureofwork FEATUREOFWORK Feature");
    EXPECT_TRUE(words >> id);
    EXPECT_EQ(id, SDEF_FEATURE_OF_WORK);
    // Set to another field before each read, so the checks show whether that read stored a value.
    id = SDEF_BID_ITEM_CODE;
    EXPECT_TRUE(words >> id);
    EXPECT_EQ(id, SDEF_FEATURE_OF_WORK);
    id = SDEF_BID_ITEM_CODE;
    EXPECT_FALSE(words >> id);
    // A refused word fails the stream and leaves the variable as it was.
    EXPECT_EQ(id, SDEF_BID_ITEM_CODE);
}
