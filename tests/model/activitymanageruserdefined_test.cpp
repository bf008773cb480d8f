/*
 * Checks how ActivityManager keeps separate user-defined field libraries for activities, activity
 * codes and code values, and what happens to stored data when a library is replaced. The first
 * test drives all three libraries through one table of member function pointers, with a new
 * manager for each pass. The others store values on activities or codes under a field's uuid, swap
 * in another library and look at which values are left. The uuid is the link throughout: the same
 * field object supplies the library entry and the key of the data.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"

namespace {

// The three libraries answer the same operations under their own names.
struct LibraryAccess {
    char const* name;
    UserDefinedFieldLibrary const& (ActivityManager::*get)() const;
    void (ActivityManager::*set)(UserDefinedFieldLibrary);
    bool (ActivityManager::*add)(UserDefinedField const&);
    bool (ActivityManager::*remove)(UserDefinedField const&);
    // This member and hasId are filled from the same overloaded name in the table; the parameter
    // type declared here picks the overload, so changing it changes which function is tested.
    bool (ActivityManager::*hasField)(UserDefinedField const&) const;
    bool (ActivityManager::*hasId)(boost::uuids::uuid const&) const;
};

LibraryAccess const libraries[] = {
    {"activities", &ActivityManager::getUserDefinedFieldsLibrary,
     &ActivityManager::setUserDefinedFieldsLibrary, &ActivityManager::addUserDefinedField,
     &ActivityManager::removeUserDefinedField, &ActivityManager::hasUserDefinedField,
     &ActivityManager::hasUserDefinedField},
    {"codes", &ActivityManager::getCodesUserDefinedFieldsLibrary,
     &ActivityManager::setCodesUserDefinedFieldsLibrary, &ActivityManager::addCodesUserDefinedField,
     &ActivityManager::removeCodesUserDefinedField, &ActivityManager::hasCodesUserDefinedField,
     &ActivityManager::hasCodesUserDefinedField},
    {"code values", &ActivityManager::getCodeValuesUserDefinedFieldsLibrary,
     &ActivityManager::setCodeValuesUserDefinedFieldsLibrary, &ActivityManager::addCodeValuesUserDefinedField,
     &ActivityManager::removeCodeValuesUserDefinedField, &ActivityManager::hasCodeValuesUserDefinedField,
     &ActivityManager::hasCodeValuesUserDefinedField},
};

// A newly built field has a uuid of its own; overwriting it lets a test pair a known uuid with a
// different name. The type is Text whatever the field being imitated has.
UserDefinedField withId(std::string name, boost::uuids::uuid const& id)
{
    UserDefinedField field(std::move(name), UserDefinedType::Text);
    field.setId(id);
    return field;
}

TEST(ActivityManagerUserDefinedTest, EachLibraryIsUniqueByUuidAndByName)
{
    for (auto const& library : libraries) {
        SCOPED_TRACE(library.name);
        // Built inside the loop so that each pass starts with all three libraries empty, which the
        // closing check on the other two depends on.
        ActivityManager manager(schedule::Days);
        EXPECT_TRUE((manager.*library.get)().empty());

        UserDefinedField const reviewer("Reviewer", UserDefinedType::Text);
        UserDefinedField const budget("Budget", UserDefinedType::Currency);
        EXPECT_TRUE((manager.*library.add)(reviewer));
        EXPECT_TRUE((manager.*library.add)(budget));
        // Each refusal has a single cause: here the name is taken but the uuid is new, and on the
        // next line the uuid is taken but the name is new. The differing type does not rescue the
        // first.
        EXPECT_FALSE((manager.*library.add)(UserDefinedField("Reviewer", UserDefinedType::Date)));
        EXPECT_FALSE((manager.*library.add)(withId("Owner", reviewer.id())));
        EXPECT_EQ((manager.*library.get)().size(), 2u);

        EXPECT_TRUE((manager.*library.hasId)(reviewer.id()));
        EXPECT_TRUE((manager.*library.hasField)(reviewer));
        // The uuid and the name are looked up apart.
        EXPECT_FALSE((manager.*library.hasField)(withId("Owner", reviewer.id())));
        // True although no single field matches: the uuid belongs to Reviewer and the name to
        // Budget, and it is enough that each is present somewhere in the library.
        EXPECT_TRUE((manager.*library.hasField)(withId("Budget", reviewer.id())));
        EXPECT_FALSE((manager.*library.hasField)(UserDefinedField("Budget", UserDefinedType::Currency)));

        // Removal goes by uuid, whatever the name.
        EXPECT_FALSE((manager.*library.remove)(UserDefinedField("Budget", UserDefinedType::Currency)));
        EXPECT_TRUE((manager.*library.remove)(withId("Other", budget.id())));
        EXPECT_FALSE((manager.*library.hasId)(budget.id()));
        // Budget's name is free again after the removal, so a field with a new uuid and another
        // type can take it.
        EXPECT_TRUE((manager.*library.add)(UserDefinedField("Budget", UserDefinedType::Number)));

        // The other two libraries are untouched.
        for (auto const& other : libraries) {
            // Entries are told apart by address, so both loops must iterate by reference; with
            // copies an entry would not recognise itself and its own two fields would fail the
            // check.
            if (&other != &library) {
                EXPECT_TRUE((manager.*other.get)().empty()) << other.name;
            }
        }
    }
}

TEST(ActivityManagerUserDefinedTest, ReplacingTheActivitiesLibraryDropsValuesOfFieldsThatLeft)
{
    ActivityManager manager(schedule::Days);
    UserDefinedField const reviewer("Reviewer", UserDefinedType::Text);
    UserDefinedField const done("Done", UserDefinedType::Boolean);
    manager.addUserDefinedField(reviewer);
    manager.addUserDefinedField(done);
    for (char const* id : {"A10", "A20"}) {
        Activity activity(id);
        activity.setUserDefinedData(reviewer.id(), std::string(id));
        activity.setUserDefinedData(done.id(), true);
        manager.createActivity(activity);
    }
    // The activity is looked up afresh on each call and the result is dereferenced unchecked, so
    // the id must be one created above.
    auto value = [&manager](char const* id, UserDefinedField const& field) {
        return (*manager.getActivityPtr(id))->userDefinedData(field.id());
    };

    // Putting the same library back loses nothing, which shows that later losses come from a
    // missing field and not from the replacement itself. The setter takes its argument by value,
    // so the manager's own library is copied before the call begins.
    manager.setUserDefinedFieldsLibrary(manager.getUserDefinedFieldsLibrary());
    EXPECT_TRUE(value("A10", reviewer) == UserDefinedValue(std::string("A10")));
    EXPECT_TRUE(value("A20", done) == UserDefinedValue(true));

    // Removing a field keeps its values until the library is next replaced.
    EXPECT_TRUE(manager.removeUserDefinedField(reviewer));
    EXPECT_TRUE(value("A10", reviewer));

    UserDefinedFieldLibrary library = manager.getUserDefinedFieldsLibrary();
    manager.setUserDefinedFieldsLibrary(library);
    for (char const* id : {"A10", "A20"}) {
        EXPECT_FALSE(value(id, reviewer)) << id;
        EXPECT_TRUE(value(id, done) == UserDefinedValue(true)) << id;
    }
    EXPECT_TRUE(manager.getUserDefinedFieldsLibrary() == library);
}

TEST(ActivityManagerUserDefinedTest, ErasedValuesAreAnsweredAndGivenBackToTheActivitiesStillThere)
{
    ActivityManager manager(schedule::Days);
    UserDefinedField const reviewer("Reviewer", UserDefinedType::Text);
    UserDefinedField const done("Done", UserDefinedType::Boolean);
    manager.addUserDefinedField(reviewer);
    manager.addUserDefinedField(done);
    for (char const* id : {"A10", "A20", "A30"}) {
        Activity activity(id, schedule::Days);
        activity.setUserDefinedData(reviewer.id(), std::string(id));
        activity.setUserDefinedData(done.id(), true);
        manager.createActivity(activity);
    }
    // A copy, not a reference, because the manager's library is replaced below and this one must
    // still contain Reviewer.
    UserDefinedFieldLibrary const before = manager.getUserDefinedFieldsLibrary();
    UserDefinedFieldLibrary without = before;
    without.erase(reviewer.id());
    std::vector<ActivityManager::ErasedUserDefinedValue> const erased =
        manager.replaceUserDefinedFieldsLibrary(without);
    // One entry for each activity that lost a value: three activities times the one dropped field.
    // The Done values stay and are not reported.
    ASSERT_EQ(erased.size(), 3u);
    EXPECT_EQ(erased[0].field, reviewer.id());
    EXPECT_FALSE((*manager.getActivityPtr("A20"))->userDefinedData(reviewer.id()));

    // An activity gone since has nothing given back; the others get exactly what they lost.
    ASSERT_TRUE(manager.deleteActivity(wxString("A30")));
    // The library goes back first, so that Reviewer is a known field again when its values return.
    manager.setUserDefinedFieldsLibrary(before);
    manager.restoreUserDefinedData(erased);
    for (char const* id : {"A10", "A20"}) {
        EXPECT_TRUE((*manager.getActivityPtr(id))->userDefinedData(reviewer.id()) ==
                    UserDefinedValue(std::string(id)))
            << id;
        // Two values: Reviewer, given back, and Done, which never left.
        EXPECT_EQ((*manager.getActivityPtr(id))->getUserDefinedData().values().size(), 2u) << id;
    }
    EXPECT_TRUE(manager.replaceUserDefinedFieldsLibrary(before).empty());
}

TEST(ActivityManagerUserDefinedTest, CodeAndValueLibrariesEachPruneTheirOwnData)
{
    ActivityManager manager(schedule::Days);
    UserDefinedField const owner("Owner", UserDefinedType::Text);
    UserDefinedField const budget("Budget", UserDefinedType::Currency);
    UserDefinedField const colour("Colour", UserDefinedType::Text);
    ActivityCode code("Phase");
    code.addValue("Design");
    code.addValue("Build");
    code.setUserDefinedData(owner.id(), std::string("Ann"));
    code.setUserDefinedData(budget.id(), 12.0);
    code.setUserDefinedValueData("Design", owner.id(), std::string("Bob"));
    code.setUserDefinedValueData("Design", colour.id(), std::string("red"));
    code.setUserDefinedValueData("Build", colour.id(), std::string("blue"));
    manager.addNewCode(code);
    manager.addNewCode(ActivityCode("Area"));

    UserDefinedFieldLibrary codeFields;
    codeFields.insert(owner);
    manager.setCodesUserDefinedFieldsLibrary(codeFields);
    // Held by reference across the second replacement, so the later checks see the current state;
    // this relies on the manager pruning its codes in place.
    ActivityCode const& stored = manager.getActCode("Phase");
    EXPECT_TRUE(stored.userDefinedData(owner.id()));
    EXPECT_FALSE(stored.userDefinedData(budget.id()));
    EXPECT_TRUE(stored.userDefinedValueData("Design", owner.id()));

    // Owner is a field of codes only: a value's data for it goes with the value library's replacement.
    UserDefinedFieldLibrary valueFields;
    valueFields.insert(colour);
    manager.setCodeValuesUserDefinedFieldsLibrary(valueFields);
    EXPECT_FALSE(stored.userDefinedValueData("Design", owner.id()));
    // Colour was absent from the codes library set earlier, so its survival shows that replacing
    // that library passes over the data of code values.
    EXPECT_TRUE(stored.userDefinedValueData("Design", colour.id()) == UserDefinedValue(std::string("red")));
    EXPECT_TRUE(stored.userDefinedValueData("Build", colour.id()) == UserDefinedValue(std::string("blue")));
    // The reverse holds too: valueFields lacks Owner, yet the code's own Owner value remains.
    EXPECT_TRUE(stored.userDefinedData(owner.id()));
    EXPECT_TRUE(manager.getCodeValuesUserDefinedFieldsLibrary() == valueFields);
}

} // namespace
